// The capture coordinator's steps: the serial write chain, the picture of a step, corrections
// during the capture, the double-click and drag upgrades and the look at a step's outcome.
#include "CaptureCoordinator.h"

#include "CaptureCoordinatorJobs.h"
#include "ControlIdentity.h"
#include "QVLocalized.h"
#include "RedactionProposals.h"
#include "StepTitler.h"

#include <QLineF>
#include <QPointer>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A check box or disclosure that looks unchanged right after a click may still be redrawing.
constexpr Scheduler::Duration settleRecheckDelay = 140ms;
constexpr Scheduler::Duration outcomeObservationDelay = 250ms;
// The press point of a drag must be the click step's own point.
constexpr double dragPressTolerance = 1.0;
constexpr std::uint32_t clickHighlightColor = 0xEC3013;

bool isObservedKind(ActionKind kind)
{
    switch (kind) {
    case ActionKind::click:
    case ActionKind::rightClick:
    case ActionKind::doubleClick:
    case ActionKind::middleClick:
    case ActionKind::shortcut:
        return true;
    default:
        return false;
    }
}

bool isClickLike(ActionKind kind)
{
    switch (kind) {
    case ActionKind::click:
    case ActionKind::rightClick:
    case ActionKind::doubleClick:
    case ActionKind::middleClick:
    case ActionKind::drag:
    case ActionKind::typing:
        return true;
    default:
        return false;
    }
}

bool knownAndEqual(const std::optional<bool>& a, const std::optional<bool>& b)
{
    return a && b && *a == *b;
}

bool isCheckBox(const ActionTarget& target)
{
    return target.role == QStringLiteral("AXCheckBox");
}

// Whether the control a step acted on visibly changed, from before the action to a look after it.
bool hasObservableOutcome(const ActionTarget& before, const ActionTarget& after)
{
    if (knownAndDifferent(before.bundleID, after.bundleID) || knownAndDifferent(before.appName, after.appName)
        || knownAndDifferent(before.windowTitle, after.windowTitle))
        return true;
    if (!sameControl(before, after))
        return false;
    if (before.isSelected && after.isSelected != before.isSelected)
        return true;
    if (!before.isExpanded)
        return false;
    return after.isExpanded != before.isExpanded;
}

// With the control's state before the action unknown, a look that finds its state other than the
// first look after the action did saw the outcome arrive late.
bool changedSinceFirstLook(const ActionTarget& before, const std::optional<ActionTarget>& firstLook,
                           const ActionTarget& after)
{
    return !before.isSelected && firstLook && sameControl(*firstLook, after) && firstLook->isSelected
        && after.isSelected && *firstLook->isSelected != *after.isSelected;
}

// A click's title told with a look after it, when that look found the same control.
QString clickTitleSeen(const ActionTarget& target, const std::optional<ActionTarget>& after)
{
    if (after && sameControl(target, *after))
        return StepTitler::clickTitleAfter(target, *after);
    return StepTitler::title(ActionKind::click, target);
}

// A click still titled from what was known before its outcome (`earlier`, the look it was titled
// with) is titled with the outcome; a title given otherwise (the cloud's, the author's) stays.
void retitleClick(CaptureStep& step, const std::optional<ActionTarget>& earlier)
{
    if (step.kind == ActionKind::click && step.title == clickTitleSeen(step.target, earlier))
        step.title = clickTitleSeen(step.target, step.outcomeTarget);
}

CaptureStep* findStep(CaptureSession& session, const QUuid& stepID)
{
    for (CaptureStep& step : session.steps) {
        if (step.id == stepID)
            return &step;
    }
    return nullptr;
}

// With automatic redaction on, the password fields a step's picture shows are marked as soon as the
// step is made, so that no later stage has to run for them to be hidden.
void markSecureFields(CaptureStep& step, bool automaticRedaction)
{
    if (automaticRedaction)
        RedactionProposals::markSecureFields(step);
}

// So that the planner writes a caption of its own making again; the cloud's or the author's stays.
void clearLocalCaption(CaptureStep& step)
{
    if (step.intelligence && step.intelligence->source == IntelligenceSource::local)
        step.caption.clear();
}

} // namespace

// Questions --------------------------------------------------------------------------------------

std::shared_ptr<PendingTarget> CaptureCoordinator::askTarget(QPointF point)
{
    auto target = std::make_shared<PendingTarget>();
    m_questions.ask<std::optional<ActionTarget>>(
        [point](CaptureInspector& inspector) { return inspector.target(point); }, AnswerLimit::control,
        [target](std::optional<std::optional<ActionTarget>> answer, InspectorQuestions::Timing) {
            target->settle(answer ? std::move(*answer) : std::nullopt);
        });
    return target;
}

std::shared_ptr<PendingTarget> CaptureCoordinator::askFocusedTarget()
{
    auto target = std::make_shared<PendingTarget>();
    m_questions.ask<ActionTarget>([](CaptureInspector& inspector) { return inspector.focusedTarget(); },
                                  AnswerLimit::control,
                                  [target](std::optional<ActionTarget> answer, InspectorQuestions::Timing) {
                                      target->settle(std::move(answer));
                                  });
    return target;
}

// Queueing a step ------------------------------------------------------------------------------

std::optional<QUuid> CaptureCoordinator::appendStep(ActionKind kind, std::shared_ptr<PendingTarget> target,
                                                    std::optional<QPointF> actionPoint,
                                                    std::optional<TypingIntent> typingIntent,
                                                    std::optional<QString> keyboardShortcut,
                                                    std::optional<QString> overrideTitle, TargetRule rule,
                                                    std::optional<ActionTarget> knownAtInput)
{
    if (!m_session)
        return std::nullopt;
    auto job = std::make_shared<StepJob>();
    // What keys typed after the action change in the desktop's texts is told against the control as it was.
    target->whenSettled([this, sessionID = m_session->id](const std::optional<ActionTarget>& answer) {
        if (answer && m_session && m_session->id == sessionID)
            m_typingTraces.noteAction(withoutTyping(*answer));
    });
    job->kind = kind;
    job->typingRunsBefore = m_typingRunsBegun;
    job->targetRule = std::move(rule);
    job->actionPoint = actionPoint;
    job->typingIntent = typingIntent;
    job->keyboardShortcut = std::move(keyboardShortcut);
    job->title = std::move(overrideTitle);
    if (actionPoint)
        job->shownAtInput = m_frames.grab(pictureCentre(*actionPoint));
    else
        job->pointer = pointerLocation();
    if (!target->isSettled() || !target->target())
        job->knownAtInput = knownAtInput ? std::move(*knownAtInput) : m_inspector->knownTarget(actionPoint);
    // A control known already is held to the rule now: a step it leaves out takes no place.
    if (target->isSettled() && !applyTarget(*job, target->target()))
        return std::nullopt;

    job->sessionID = m_session->id;
    cancelOutcomeObservation();
    job->generation = ++m_outcomeObservationGeneration;
    job->stepID = QUuid::createUuid();
    job->capturedAt = m_scheduler.currentDateTime();
    const Scheduler::TimePoint now = m_scheduler.now();
    if (m_recordingStartedAt) {
        const std::chrono::duration<double> elapsed = now - *m_recordingStartedAt - m_accumulatedRecordingPause;
        job->recordingTime = std::max(0.0, elapsed.count());
    }
    job->ordinal = ++m_screenshotOrdinal;
    job->pageInputs = m_pageInputs;
    setStepCount(m_stepCount + 1);
    m_dwell.noteStepEmitted(now);
    m_lastHover.reset();
    if (job->title)
        setLastStepTitle(job->title);
    if (job->isTargetApplied)
        setLastStepContext(stepContext(job->target));
    m_writeChain.enqueue([this, job, target](const StepWriteChain::Done& done) { runStepJob(job, target, done); });
    return job->stepID;
}

bool CaptureCoordinator::applyTarget(StepJob& job, const std::optional<ActionTarget>& answer)
{
    job.isTargetAnswered = answer.has_value();
    ActionTarget found = answer ? *answer : job.knownAtInput;
    // A control whose window the accessibility bus did not tell (a popup menu's entry, a terminal,
    // a program that tells no focus) lies in the window the window system saw worked in.
    if (answer && (!found.windowTitle || found.windowTitle->isEmpty())) {
        // Asked only now when the control was known at the input: at a press every question delays.
        const ActionTarget place = job.knownAtInput.windowTitle || job.knownAtInput.appName
                                       ? job.knownAtInput
                                       : m_inspector->knownTarget(job.actionPoint);
        if (place.windowTitle && !knownAndDifferent(found.bundleID, place.bundleID)) {
            found.windowTitle = place.windowTitle;
            if (!found.appName)
                found.appName = place.appName;
            if (!found.bundleID)
                found.bundleID = place.bundleID;
        }
    }
    job.target = withoutTyping(std::move(found));
    if (job.targetRule && !job.targetRule(job, answer.has_value()))
        return false;
    job.isTargetApplied = true;
    if (!job.title)
        job.title = StepTitler::title(job.kind, job.target, job.typingIntent);
    if (job.actionPoint)
        job.grabPoint = *job.actionPoint;
    else if (job.target.elementFrame)
        job.grabPoint = job.target.elementFrame->center();
    else
        job.grabPoint = job.pointer;
    return true;
}

QString CaptureCoordinator::stepContext(const ActionTarget& target) const
{
    QStringList context;
    if (target.appName)
        context << *target.appName;
    context << displayName(m_session->target);
    return context.join(QStringLiteral(" · "));
}

QPointF CaptureCoordinator::pointerLocation() const
{
    return m_screen.pointerLocation().value_or(QPointF());
}

// Writing a step -------------------------------------------------------------------------------

void CaptureCoordinator::runStepJob(const std::shared_ptr<StepJob>& job, const std::shared_ptr<PendingTarget>& target,
                                    const StepWriteChain::Done& done)
{
    if (!m_session || m_session->id != job->sessionID)
        return done();
    target->whenSettled([this, job, done](const std::optional<ActionTarget>& answer) {
        if (!m_session || m_session->id != job->sessionID)
            return done();
        if (!job->isTargetApplied) {
            if (!applyTarget(*job, answer)) {
                // It was counted when it was queued.
                setStepCount(std::max(0, m_stepCount - 1));
                return done();
            }
            setLastStepTitle(job->title);
            setLastStepContext(stepContext(job->target));
        }
        takeStepPicture(job, done);
    });
}

void CaptureCoordinator::takeStepPicture(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done)
{
    const bool shownAtInput = job->shownAtInput.has_value();
    takePicture(job->grabPoint, job->target.elementFrame, std::exchange(job->shownAtInput, std::nullopt),
                [this, job, done, shownAtInput](std::optional<CapturedFrame> frame) {
        if (!frame)
            return inspectStepOutcome(job, done);
        // The page the picture shows: the one of the input, else the one now.
        if (!shownAtInput)
            job->pageInputs = m_pageInputs;
        job->displayID = frame->displayID;
        job->displayFrame = frame->frame;
        job->scaleFactor = frame->scaleFactor;
        const QRectF area = frame->frame;
        job->searchedWindow = windowWorkedIn();
        const quint64 pageInputs = m_pageInputs;
        askPasswordFields(area, SecureFieldWalk::atStep(pageInputs),
                          [this, job, done, area, pageInputs, image = std::move(frame->image)](SecureFieldSearch search) mutable {
            // A search made on a later page than the picture's does not tell what the picture shows.
            const bool samePage = m_pageInputs == pageInputs;
            if (search.isComplete && samePage && windowWorkedIn() == job->searchedWindow)
                notePagePasswordFields(pageInputs, job->searchedWindow, area, search.frames);
            job->secureFieldFrames = std::move(search.frames);
            job->isSecureFieldSearchUnfinished = !search.isComplete || !samePage || pageInputs != job->pageInputs;
            m_screenshots->write({.image = std::move(image), .sessionID = job->sessionID, .ordinal = job->ordinal},
                                 this, [this, job, done](const ScreenshotWriter::Outcome& outcome) {
                                     if (outcome.fileName)
                                         job->screenshotFile = outcome.fileName;
                                     else
                                         stopForWriteFailure(QVLocalized("capture.error.writeFailed", outcome.errorDescription));
                                     inspectStepOutcome(job, done);
                                 });
        });
    });
}

void CaptureCoordinator::inspectStepOutcome(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done)
{
    // The control as it is after the action; a program that did not answer about the control a
    // moment ago is not asked again.
    if (!job->isTargetAnswered)
        return completeStepJob(job, done);
    std::shared_ptr<PendingTarget> outcome;
    if (job->kind == ActionKind::shortcut)
        outcome = askFocusedTarget();
    else if (isClickLike(job->kind))
        outcome = askTarget(job->grabPoint);
    if (!outcome)
        return completeStepJob(job, done);
    outcome->whenSettled(
        [this, job, done](const std::optional<ActionTarget>& target) { recordOutcome(job, done, target); });
}

void CaptureCoordinator::recordOutcome(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done,
                                       std::optional<ActionTarget> outcome)
{
    if (outcome) {
        // The look after a typing run tells what the keys made of its window's title.
        if (job->kind == ActionKind::typing)
            m_typingTraces.learn(*outcome, false);
        outcome = withoutTyping(std::move(*outcome));
    }
    job->outcomeTarget = std::move(outcome);
    if (job->kind != ActionKind::click || !job->outcomeTarget)
        return completeStepJob(job, done);
    // A state unknown at the press (read after it) is never found unchanged.
    const ActionTarget& before = job->target;
    const ActionTarget& after = *job->outcomeTarget;
    const bool selectionUnchanged = isCheckBox(before) && knownAndEqual(before.isSelected, after.isSelected);
    const bool expansionUnchanged = knownAndEqual(before.isExpanded, after.isExpanded);
    if (!selectionUnchanged && !expansionUnchanged)
        return completeStepJob(job, done);
    // Look once more after the control had time to redraw.
    m_settleRecheck = m_scheduler.schedule(settleRecheckDelay, [this, job, done] {
        askTarget(job->grabPoint)->whenSettled([this, job, done](std::optional<ActionTarget> again) {
            if (again)
                again = withoutTyping(std::move(*again));
            if (again && sameControl(job->target, *again)) {
                job->isOutcomeUnchangedConfirmed =
                    isCheckBox(job->target) && knownAndEqual(job->target.isSelected, again->isSelected);
                job->outcomeTarget = again;
            }
            completeStepJob(job, done);
        });
    });
}

void CaptureCoordinator::completeStepJob(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done)
{
    // The live session is read only now, after the job's last wait, so that what changed it
    // meanwhile (a step the author included) is kept.
    if (!m_session || m_session->id != job->sessionID)
        return done();
    // Keys typed since the action, or the run's own, change what the look after it saw, not the
    // action's doing.
    if (job->outcomeTarget && (job->kind == ActionKind::typing || m_typingRunsBegun != job->typingRunsBefore))
        job->outcomeTarget = TypingTraces::withTextsBeforeTheKeys(std::move(*job->outcomeTarget), job->target);
    if (job->isSecureFieldSearchUnfinished)
        lookAgainForPasswordFields(*job);
    CaptureSession session = *m_session;
    cleanStoredTargets(session);
    m_typingRunsAtStore.insert(job->stepID, m_typingRunsBegun);
    session.steps.push_back({
        .id = job->stepID,
        .kind = job->kind,
        // Read before the typing that came before this step was looked at afterwards.
        .target = m_typingTraces.withTitleBeforeTyping(job->target),
        .capturedAt = job->capturedAt,
        .recordingTime = job->recordingTime,
        .screenshotFile = job->screenshotFile,
        .displayID = job->displayID.value_or(m_screen.mainDisplayID().value_or(0)),
        .displayFrame = job->displayFrame,
        .scaleFactor = job->scaleFactor,
        .actionPoint = job->actionPoint,
        .typingIntent = job->typingIntent,
        .keyboardShortcut = job->keyboardShortcut,
        .outcomeTarget = job->outcomeTarget ? std::optional(m_typingTraces.withTitleBeforeTyping(*job->outcomeTarget))
                                            : std::nullopt,
        .secureFieldFrames = job->secureFieldFrames,
        .isSecureFieldSearchUnfinished = job->isSecureFieldSearchUnfinished,
        .isOutcomeUnchangedConfirmed = job->isOutcomeUnchangedConfirmed,
        .title = job->title.value_or(QString()),
        .isFramed = m_stepDefaults.isFramed,
        .framingTightness = m_stepDefaults.framingTightness,
        .showsClickHighlight = m_stepDefaults.showsClickHighlight,
        .clickHighlightColorHex = clickHighlightColor,
    });
    CaptureStep& made = session.steps.back();
    retitleClick(made, std::nullopt);
    markSecureFields(made, m_automaticRedactionEnabled());
    const QString title = made.title;
    publishPlanned(m_planner.plan(session, m_manuallyIncludedStepIDs).session, title);
    if (isObservedKind(job->kind) && job->isTargetAnswered)
        scheduleOutcomeObservation(job->sessionID, job->stepID, job->kind, job->target, job->grabPoint,
                                   job->generation);
    done();
}

// The picture of a step ------------------------------------------------------------------------

QPointF CaptureCoordinator::pictureCentre(QPointF point) const
{
    if (m_session && m_session->target == CaptureTarget::region && m_session->regionRect)
        return m_session->regionRect->center();
    return point;
}

std::optional<CapturedFrame> CaptureCoordinator::grabFrame(QPointF point, const std::optional<QRectF>& windowFrame,
                                                           std::optional<CapturedFrame> shown)
{
    std::optional<QRectF> crop;
    const CaptureTarget target = m_session ? m_session->target : CaptureTarget::fullScreen;
    switch (target) {
    case CaptureTarget::fullScreen:
        break;
    case CaptureTarget::region:
        crop = m_session->regionRect;
        break;
    case CaptureTarget::activeWindow:
        crop = m_selectedWindow ? m_selectedWindow->currentFrame(m_windows) : windowFrame;
        break;
    }
    if (std::optional<CapturedFrame> live = shown ? std::move(shown) : m_frames.grab(pictureCentre(point))) {
        if (!crop)
            return live;
        if (std::optional<CapturedFrame> cropped = LiveFrameBuffer::cropping(*live, *crop))
            return cropped;
    }
    return m_capturer.capture(pictureCentre(point), crop);
}

void CaptureCoordinator::takePicture(QPointF point, const std::optional<QRectF>& elementFrame,
                                     std::optional<CapturedFrame> shown,
                                     std::function<void(std::optional<CapturedFrame>)> taken)
{
    const auto grab = [this, point, shown = std::move(shown), taken](const std::optional<QRectF>& windowFrame) {
        try {
            taken(grabFrame(point, windowFrame, shown));
        } catch (const Error& error) {
            setLastError(QVLocalized("capture.error.shotFailed", error.errorDescription()));
            taken(std::nullopt);
        }
    };
    const bool asksWindow = m_session && m_session->target == CaptureTarget::activeWindow && !m_selectedWindow;
    if (!asksWindow)
        return grab(std::nullopt);
    // The window worked in, else (its frame unknown in time) the control acted on.
    m_questions.ask<std::optional<QRectF>>(
        [](CaptureInspector& inspector) { return inspector.frontmostWindowFrame(); }, AnswerLimit::windowFrame,
        [grab, elementFrame](std::optional<std::optional<QRectF>> frame, InspectorQuestions::Timing) {
            grab(frame && *frame ? *frame : elementFrame);
        });
}

// Corrections ----------------------------------------------------------------------------------

bool CaptureCoordinator::undoLastStep()
{
    if (m_state == State::idle)
        return false;
    m_writeChain.enqueue([this](const StepWriteChain::Done& done) {
        removeLastStep();
        done();
    });
    return true;
}

void CaptureCoordinator::removeLastStep()
{
    if (!m_session || m_session->steps.empty())
        return;
    CaptureSession session = *m_session;
    const CaptureStep removed = session.steps.back();
    session.steps.pop_back();
    setStepCount(session.captureCount());
    setLastStepTitle(session.steps.empty() ? std::nullopt : std::optional(session.steps.back().title));
    setSession(session);
    if (removed.screenshotFile)
        m_store.deleteScreenshot(session.id, *removed.screenshotFile);
    saveLive(session);
    m_dwell.reset();
}

void CaptureCoordinator::dropHover(const QUuid& stepID)
{
    m_writeChain.enqueue([this, stepID](const StepWriteChain::Done& done) {
        removeHoverStep(stepID);
        done();
    });
}

void CaptureCoordinator::removeHoverStep(const QUuid& stepID)
{
    if (m_session && !m_session->steps.empty() && m_session->steps.back().id == stepID)
        removeLastStep();
}

bool CaptureCoordinator::includeStep(const QUuid& stepID)
{
    if (!m_session)
        return false;
    CaptureSession session = *m_session;
    CaptureStep* step = findStep(session, stepID);
    if (!step)
        return false;
    m_manuallyIncludedStepIDs.insert(stepID);
    step->isSkipped = false;
    const StepIntelligence current = step->intelligence.value_or(
        StepIntelligence(IntelligenceSource::author, 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}));
    step->intelligence = current.attributedToAuthor(QVLocalized("intelligence.reason.authorIncluded"));
    setSession(session);
    setStepCount(session.captureCount());
    saveLive(session);
    return true;
}

bool CaptureCoordinator::captureManualStep()
{
    if (m_state != State::capturing)
        return false;
    flushTyping();
    const QPointF point = pointerLocation();
    // Whatever lies under the pointer, the program's own windows included: the author asked for it.
    appendStep(ActionKind::manual, askTarget(point), point);
    return true;
}

// Double click ---------------------------------------------------------------------------------

void CaptureCoordinator::upgradeClickToDouble(const QUuid& stepID)
{
    m_writeChain.enqueue([this, stepID](const StepWriteChain::Done& done) {
        performDoubleClickUpgrade(stepID);
        done();
    });
}

void CaptureCoordinator::performDoubleClickUpgrade(const QUuid& stepID)
{
    if (!m_session)
        return;
    CaptureSession session = *m_session;
    CaptureStep* step = findStep(session, stepID);
    // A step is upgraded once; right and middle clicks never are.
    if (!step || step->kind != ActionKind::click)
        return;
    step->kind = ActionKind::doubleClick;
    step->title = StepTitler::clickTitle(step->target, QVLocalized("title.verb.doubleClick"));
    clearLocalCaption(*step);
    publishPlanned(m_planner.plan(session, m_manuallyIncludedStepIDs).session, std::nullopt);
}

// Drag -----------------------------------------------------------------------------------------

void CaptureCoordinator::upgradeClickToDrag(const QUuid& stepID, QPointF startPoint, QPointF endPoint)
{
    // The click's own look at its outcome would describe the press point, not where the drag ended;
    // its picture's password fields are looked for in the drag's.
    cancelOutcomeObservation();
    ++m_outcomeObservationGeneration;
    if (m_passwordFieldLook)
        std::erase(m_passwordFieldLook->stepIDs, stepID);
    auto job = std::make_shared<DragJob>(DragJob{.stepID = stepID, .startPoint = startPoint, .endPoint = endPoint});
    m_writeChain.enqueue([this, job](const StepWriteChain::Done& done) { performDragUpgrade(job, done); });
}

void CaptureCoordinator::performDragUpgrade(const std::shared_ptr<DragJob>& job, const StepWriteChain::Done& done)
{
    if (!m_session)
        return done();
    const CaptureStep* step = nullptr;
    for (const CaptureStep& candidate : m_session->steps) {
        if (candidate.id == job->stepID) {
            step = &candidate;
            break;
        }
    }
    if (!step || step->kind != ActionKind::click || !step->actionPoint
        || !(QLineF(*step->actionPoint, job->startPoint).length() < dragPressTolerance))
        return done();

    const std::optional<QRectF> pressedFrame = step->target.elementFrame;
    const std::optional<QString> replacing = step->screenshotFile;
    askTarget(job->endPoint)->whenSettled([this, job, done, pressedFrame, replacing](std::optional<ActionTarget> released) {
        if (released)
            job->outcomeTarget = withoutTyping(std::move(*released));
        takePicture(job->endPoint, pressedFrame, std::nullopt, [this, job, done, replacing](std::optional<CapturedFrame> frame) {
            if (!frame)
                return completeDragUpgrade(job, done);
            const QRectF area = frame->frame;
            const quint64 pageInputs = m_pageInputs;
            askPasswordFields(area, SecureFieldWalk::atStep(pageInputs),
                              [this, job, done, replacing, pageInputs, frame = std::move(*frame)](SecureFieldSearch search) {
                job->secureFieldFrames = std::move(search.frames);
                // A search made on a later page than the picture's does not tell what the picture shows.
                job->isSecureFieldSearchUnfinished = !search.isComplete || m_pageInputs != pageInputs;
                writeDragPicture(job, done, replacing, frame);
            });
        });
    });
}

void CaptureCoordinator::writeDragPicture(const std::shared_ptr<DragJob>& job, const StepWriteChain::Done& done,
                                          std::optional<QString> replacing, CapturedFrame frame)
{
    if (!m_session)
        return done();
    ScreenshotWriter::Request request{.image = std::move(frame.image), .sessionID = m_session->id};
    if (replacing)
        request.replacing = std::move(replacing);
    else
        request.ordinal = ++m_screenshotOrdinal;
    frame.image = QImage();
    m_screenshots->write(std::move(request), this,
                         [this, job, geometry = std::move(frame), done](const ScreenshotWriter::Outcome& outcome) {
                             if (outcome.fileName) {
                                 job->picture = geometry;
                                 job->screenshotFile = outcome.fileName;
                             } else {
                                 stopForWriteFailure(QVLocalized("capture.error.writeFailed", outcome.errorDescription));
                             }
                             completeDragUpgrade(job, done);
                         });
}

void CaptureCoordinator::completeDragUpgrade(const std::shared_ptr<DragJob>& job, const StepWriteChain::Done& done)
{
    // Applied to the live session as it is now, so that changes made while the picture was written
    // are kept.
    if (!m_session)
        return done();
    CaptureSession session = *m_session;
    CaptureStep* step = findStep(session, job->stepID);
    if (!step || step->kind != ActionKind::click)
        return done();
    step->kind = ActionKind::drag;
    step->dragEndPoint = job->endPoint;
    step->title = StepTitler::clickTitle(step->target, QVLocalized("title.verb.drag"));
    step->outcomeTarget = job->outcomeTarget;
    clearLocalCaption(*step);
    if (job->picture) {
        step->screenshotFile = job->screenshotFile;
        step->displayID = job->picture->displayID;
        step->displayFrame = job->picture->frame;
        step->scaleFactor = job->picture->scaleFactor;
        step->secureFieldFrames = job->secureFieldFrames;
        // Not looked at again: the work after the capture settles it.
        step->isSecureFieldSearchUnfinished = job->isSecureFieldSearchUnfinished;
    }
    markSecureFields(*step, m_automaticRedactionEnabled());
    publishPlanned(m_planner.plan(session, m_manuallyIncludedStepIDs).session, std::nullopt);
    done();
}

// Outcome observation --------------------------------------------------------------------------

void CaptureCoordinator::cancelOutcomeObservation()
{
    const std::shared_ptr<PendingObservation> observation = std::move(m_outcomeObservation);
    m_outcomeObservation.reset();
    if (!observation)
        return;
    observation->timer.cancel();
    observation->end();
}

void CaptureCoordinator::scheduleOutcomeObservation(const QUuid& sessionID, const QUuid& stepID, ActionKind kind,
                                                    const ActionTarget& target, QPointF point, quint64 generation)
{
    auto observation = std::make_shared<PendingObservation>();
    observation->timer = m_scheduler.schedule(
        outcomeObservationDelay, [this, self = QPointer(this), held = std::weak_ptr(observation), sessionID, stepID,
                                  kind, target, point, generation] {
            // Finishing may hold the observation after the coordinator is gone.
            if (!self)
                return;
            observeOutcome(sessionID, stepID, kind, target, point, generation, [held] {
                if (const auto observation = held.lock())
                    observation->end();
            });
        });
    // An observation still pending is replaced; its generation no longer matches.
    m_outcomeObservation = std::move(observation);
}

void CaptureCoordinator::observeOutcome(const QUuid& sessionID, const QUuid& stepID, ActionKind kind,
                                        const ActionTarget& target, QPointF point, quint64 generation,
                                        std::function<void()> ended)
{
    // Keys typed since the step change what is seen now, not the step's doing.
    if (generation != m_outcomeObservationGeneration || m_typingRun)
        return ended();
    const std::shared_ptr<PendingTarget> observed = kind == ActionKind::shortcut ? askFocusedTarget() : askTarget(point);
    observed->whenSettled([this, sessionID, stepID, target, generation, runs = m_typingRunsBegun,
                           ended](const std::optional<ActionTarget>& seen) {
        // A newer step or keys made the look obsolete while it waited for the answer.
        if (seen && generation == m_outcomeObservationGeneration && runs == m_typingRunsBegun)
            applyObservedOutcome(sessionID, stepID, target, withoutTyping(*seen));
        ended();
    });
}

void CaptureCoordinator::applyObservedOutcome(const QUuid& sessionID, const QUuid& stepID, const ActionTarget& target,
                                              ActionTarget observed)
{
    if (!m_session || m_session->id != sessionID)
        return;
    CaptureSession session = *m_session;
    // Only the newest step is observed.
    const auto latest = std::find_if(session.steps.rbegin(), session.steps.rend(),
                                     [](const CaptureStep& step) { return isCaptured(step.kind); });
    if (latest == session.steps.rend() || latest->id != stepID)
        return;
    CaptureStep* step = findStep(session, stepID);
    if (!hasObservableOutcome(target, observed) && !changedSinceFirstLook(target, step->outcomeTarget, observed))
        return;
    const std::optional<ActionTarget> earlier = std::exchange(step->outcomeTarget, std::move(observed));
    retitleClick(*step, earlier);
    // The second look after a click may have come before the toolkit reported the new state: a
    // change seen now wins over its verdict that nothing changed, and the step that verdict left
    // out is planned afresh (planning never shows a step it has skipped).
    if (std::exchange(step->isOutcomeUnchangedConfirmed, false) && !step->isAuthored())
        step->isSkipped = false;
    clearLocalCaption(*step);
    markSecureFields(*step, m_automaticRedactionEnabled());
    publishPlanned(m_planner.plan(session, m_manuallyIncludedStepIDs).session, std::nullopt);
}

} // namespace qv
