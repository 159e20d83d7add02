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

// Queueing a step ------------------------------------------------------------------------------

std::optional<QUuid> CaptureCoordinator::appendStep(ActionKind kind, ActionTarget target,
                                                    std::optional<QPointF> actionPoint,
                                                    std::optional<TypingIntent> typingIntent,
                                                    std::optional<QString> keyboardShortcut,
                                                    std::optional<QString> overrideTitle)
{
    if (!m_session)
        return std::nullopt;
    target = m_typingTraces.cleaned(std::move(target));
    m_typingTraces.noteAction(target);
    auto job = std::make_shared<StepJob>();
    job->typingRunsBefore = m_typingRunsBegun;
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
    setStepCount(m_stepCount + 1);
    m_dwell.noteStepEmitted(now);
    m_lastHover.reset();

    job->title = overrideTitle ? *overrideTitle : StepTitler::title(kind, target, typingIntent);
    setLastStepTitle(job->title);
    QStringList context;
    if (target.appName)
        context << *target.appName;
    context << displayName(m_session->target);
    setLastStepContext(context.join(QStringLiteral(" · ")));

    if (actionPoint)
        job->grabPoint = *actionPoint;
    else if (target.elementFrame)
        job->grabPoint = target.elementFrame->center();
    else
        job->grabPoint = pointerLocation();

    job->kind = kind;
    job->target = std::move(target);
    job->actionPoint = actionPoint;
    job->typingIntent = typingIntent;
    job->keyboardShortcut = std::move(keyboardShortcut);
    m_writeChain.enqueue([this, job](const StepWriteChain::Done& done) { runStepJob(job, done); });
    return job->stepID;
}

QPointF CaptureCoordinator::pointerLocation() const
{
    return m_screen.pointerLocation().value_or(QPointF());
}

// Writing a step -------------------------------------------------------------------------------

void CaptureCoordinator::runStepJob(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done)
{
    if (!m_session || m_session->id != job->sessionID)
        return done();

    std::optional<CapturedFrame> frame = grabPicture(job->grabPoint, job->target.elementFrame);
    if (!frame)
        return inspectStepOutcome(job, done);

    job->displayID = frame->displayID;
    job->displayFrame = frame->frame;
    job->scaleFactor = frame->scaleFactor;
    job->secureFieldFrames = m_inspector->secureFieldFrames(frame->frame);
    m_screenshots->write({.image = std::move(frame->image), .sessionID = job->sessionID, .ordinal = job->ordinal},
                         this, [this, job, done](const ScreenshotWriter::Outcome& outcome) {
                             if (outcome.fileName)
                                 job->screenshotFile = outcome.fileName;
                             else
                                 stopForWriteFailure(QVLocalized("capture.error.writeFailed", outcome.errorDescription));
                             inspectStepOutcome(job, done);
                         });
}

void CaptureCoordinator::inspectStepOutcome(const std::shared_ptr<StepJob>& job, const StepWriteChain::Done& done)
{
    if (job->kind == ActionKind::shortcut)
        job->outcomeTarget = m_inspector->focusedTarget();
    else if (isClickLike(job->kind))
        job->outcomeTarget = m_inspector->target(job->grabPoint);
    if (job->outcomeTarget) {
        // The look after a typing run tells what the keys made of its window's title.
        if (job->kind == ActionKind::typing)
            m_typingTraces.learn(*job->outcomeTarget, false);
        job->outcomeTarget = m_typingTraces.cleaned(std::move(*job->outcomeTarget));
    }

    if (job->kind == ActionKind::click && job->outcomeTarget) {
        const ActionTarget& before = job->target;
        const ActionTarget& after = *job->outcomeTarget;
        const bool selectionUnchanged = isCheckBox(before) && knownAndEqual(before.isSelected, after.isSelected);
        const bool expansionUnchanged = knownAndEqual(before.isExpanded, after.isExpanded);
        if (selectionUnchanged || expansionUnchanged) {
            // Look once more after the control had time to redraw.
            m_settleRecheck = m_scheduler.schedule(settleRecheckDelay, [this, job, done] {
                ActionTarget again = m_typingTraces.cleaned(m_inspector->target(job->grabPoint));
                if (sameControl(job->target, again)) {
                    job->isOutcomeUnchangedConfirmed =
                        isCheckBox(job->target) && knownAndEqual(job->target.isSelected, again.isSelected);
                    job->outcomeTarget = std::move(again);
                }
                completeStepJob(job, done);
            });
            return;
        }
    }
    completeStepJob(job, done);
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
    CaptureSession session = *m_session;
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
        .outcomeTarget = job->outcomeTarget,
        .secureFieldFrames = job->secureFieldFrames,
        .isOutcomeUnchangedConfirmed = job->isOutcomeUnchangedConfirmed,
        .title = job->title,
        .isFramed = m_stepDefaults.isFramed,
        .framingTightness = m_stepDefaults.framingTightness,
        .showsClickHighlight = m_stepDefaults.showsClickHighlight,
        .clickHighlightColorHex = clickHighlightColor,
    });
    markSecureFields(session.steps.back(), m_automaticRedactionEnabled());
    publishPlanned(m_planner.plan(session, m_manuallyIncludedStepIDs).session, job->title);
    if (isObservedKind(job->kind))
        scheduleOutcomeObservation(job->sessionID, job->stepID, job->kind, job->target, job->grabPoint,
                                   job->generation);
    done();
}

// The picture of a step ------------------------------------------------------------------------

std::optional<CapturedFrame> CaptureCoordinator::grabFrame(QPointF point, const std::optional<QRectF>& windowFrame)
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
        if (m_selectedWindow)
            crop = m_selectedWindow->currentFrame(m_windows);
        else if (!(crop = m_inspector->frontmostWindowFrame()))
            crop = windowFrame;
        break;
    }
    // A region is shot on the display under its centre, wherever the action was.
    const QPointF grabPoint = target == CaptureTarget::region && crop ? crop->center() : point;
    if (std::optional<CapturedFrame> live = m_frames.grab(grabPoint)) {
        if (!crop)
            return live;
        if (std::optional<CapturedFrame> cropped = LiveFrameBuffer::cropping(*live, *crop))
            return cropped;
    }
    return m_capturer.capture(grabPoint, crop);
}

std::optional<CapturedFrame> CaptureCoordinator::grabPicture(QPointF point, const std::optional<QRectF>& windowFrame)
{
    try {
        return grabFrame(point, windowFrame);
    } catch (const Error& error) {
        setLastError(QVLocalized("capture.error.shotFailed", error.errorDescription()));
        return std::nullopt;
    }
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
        if (m_session && !m_session->steps.empty() && m_session->steps.back().id == stepID)
            removeLastStep();
        done();
    });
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
    appendStep(ActionKind::manual, m_inspector->target(point), point);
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
    // The click's own look at its outcome would describe the press point, not where the drag ended.
    cancelOutcomeObservation();
    ++m_outcomeObservationGeneration;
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

    job->outcomeTarget = m_typingTraces.cleaned(m_inspector->target(job->endPoint));
    std::optional<CapturedFrame> frame = grabPicture(job->endPoint, step->target.elementFrame);
    if (!frame)
        return completeDragUpgrade(job, done);
    job->secureFieldFrames = m_inspector->secureFieldFrames(frame->frame);

    ScreenshotWriter::Request request{.image = std::move(frame->image), .sessionID = m_session->id};
    if (step->screenshotFile)
        request.replacing = step->screenshotFile;
    else
        request.ordinal = ++m_screenshotOrdinal;
    frame->image = QImage();
    m_screenshots->write(std::move(request), this,
                         [this, job, geometry = std::move(*frame), done](const ScreenshotWriter::Outcome& outcome) {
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
    if (auto whenEnded = std::move(observation->whenEnded))
        whenEnded();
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
            observeOutcome(sessionID, stepID, kind, target, point, generation);
            if (const auto observation = held.lock()) {
                if (auto whenEnded = std::move(observation->whenEnded))
                    whenEnded();
            }
        });
    // An observation still pending is replaced; its generation no longer matches.
    m_outcomeObservation = std::move(observation);
}

void CaptureCoordinator::observeOutcome(const QUuid& sessionID, const QUuid& stepID, ActionKind kind,
                                        const ActionTarget& target, QPointF point, quint64 generation)
{
    // Keys typed since the step change what is seen now, not the step's doing.
    if (generation != m_outcomeObservationGeneration || m_typingRun)
        return;
    ActionTarget observed = m_typingTraces.cleaned(kind == ActionKind::shortcut ? m_inspector->focusedTarget()
                                                                                : m_inspector->target(point));
    if (!hasObservableOutcome(target, observed))
        return;
    if (!m_session || m_session->id != sessionID)
        return;
    CaptureSession session = *m_session;
    // Only the newest step is observed.
    const auto latest = std::find_if(session.steps.rbegin(), session.steps.rend(),
                                     [](const CaptureStep& step) { return isCaptured(step.kind); });
    if (latest == session.steps.rend() || latest->id != stepID)
        return;
    CaptureStep* step = findStep(session, stepID);
    step->outcomeTarget = std::move(observed);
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
