// The capture coordinator's input: what each event means for the guide, typing runs, the scroll
// settle and the hover dwell.
#include "CaptureCoordinator.h"

#include "AXRoles.h"
#include "CaptureCoordinatorJobs.h"
#include "ControlIdentity.h"
#include "KeyCodes.h"
#include "OwnWindows.h"
#include "QVLocalized.h"
#include "StepTitler.h"

#include <QCoreApplication>
#include <QLineF>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A press belongs to the click before it when it comes strictly sooner and lies strictly closer.
constexpr Scheduler::Duration doubleClickTime = 350ms;
constexpr double doubleClickDistance = 8;
constexpr Scheduler::Duration typingFlushDelay = 1200ms;
// A program may tell of a focus move a moment after the key that made it (Ctrl+L into a browser's
// address bar) and leave the control it left marked focused meanwhile: the run's control is looked
// at again once that news is in.
constexpr Scheduler::Duration typingTargetCheckDelay = 250ms;
// How often the keys of a run read again the title of the window they go to.
constexpr Scheduler::Duration typingTitleLookInterval = 100ms;
constexpr Scheduler::Duration scrollSettleDelay = 450ms;

bool isDeletion(quint16 keyCode)
{
    return keyCode == KeyCode::deleteKey || keyCode == KeyCode::forwardDelete;
}

ActionKind clickKind(const InputEvent::MouseDown& event)
{
    switch (event.button) {
    case InputEvent::MouseButton::middle:
        return ActionKind::middleClick;
    case InputEvent::MouseButton::right:
        return ActionKind::rightClick;
    case InputEvent::MouseButton::left:
        break;
    }
    if (event.flags & EventFlag::control)
        return ActionKind::rightClick;
    return event.clickCount >= 2 ? ActionKind::doubleClick : ActionKind::click;
}

} // namespace

void CaptureCoordinator::handle(const InputEvent& event)
{
    // After a failed write every further step would lack its picture: the capture is ending.
    if (m_state != State::capturing || m_writingFailed)
        return;
    std::visit(
        [this](const auto& value) {
            using Case = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Case, InputEvent::MouseDown>)
                mouseDown(value);
            else if constexpr (std::is_same_v<Case, InputEvent::DragEnded>)
                dragEnded(value);
            else if constexpr (std::is_same_v<Case, InputEvent::KeyDown>)
                keyDown(value);
            else if constexpr (std::is_same_v<Case, InputEvent::Shortcut>)
                shortcut(value);
            else if constexpr (std::is_same_v<Case, InputEvent::Scroll>)
                scroll(value);
            else
                mouseMoved(value);
        },
        event.value);
}

bool CaptureCoordinator::shouldIgnore(const ActionTarget& target) const
{
    return m_ignoredBundleID && !m_ignoredBundleID->isEmpty() && target.bundleID == *m_ignoredBundleID;
}

void CaptureCoordinator::mouseDown(const InputEvent::MouseDown& event)
{
    OwnWindows::releaseHoldsUntilPress();
    flushScroll();
    flushTyping();
    // Before any key that follows: the titles its windows had before the keys. Read once for both.
    m_windowsAtPress = m_windows.windows();
    m_typingTraces.noteWindows(*m_windowsAtPress);
    const std::shared_ptr<PendingTarget> target = m_clickTargets.targetAtPress(event.point, event.time);
    m_windowsAtPress.reset();
    const std::optional<ActionTarget> known = target->isSettled() ? target->target() : std::nullopt;
    const ActionTarget place = known ? ActionTarget{} : m_inspector->knownTarget(event.point);
    // Until the control is known, its window tells whether the press is on the program's own.
    if (shouldIgnore(known ? *known : place)) {
        m_lastClickStepID.reset();
        return;
    }

    const Scheduler::TimePoint now = m_scheduler.now();
    if (m_lastClickAt && now - *m_lastClickAt < doubleClickTime
        && QLineF(event.point, m_lastClickPoint).length() < doubleClickDistance) {
        // The second press of a double click upgrades the click before it; any other press this
        // close after a click is dropped.
        if (event.button == InputEvent::MouseButton::left && !(event.flags & EventFlag::control)
            && event.clickCount >= 2 && m_lastClickStepID) {
            upgradeClickToDouble(*m_lastClickStepID);
            m_lastClickAt = now;
        }
        return;
    }

    m_lastClickAt = now;
    m_lastClickPoint = event.point;
    m_clickedField.reset();
    target->whenSettled([this, ordinal = m_screenshotOrdinal](const std::optional<ActionTarget>& pressed) {
        // Only while no other step came since.
        if (pressed && m_screenshotOrdinal <= ordinal + 1
            && (AXRoles::takesText(*pressed) || pressed->role == QStringLiteral("AXCell")))
            m_clickedField = *pressed;
    });
    const ActionKind kind = clickKind(event);
    // A press is a step when its control is worth one, and when no answer told what it is: the
    // press was made all the same. Pointing at a control and then pressing it is one step: the press.
    const std::optional<Hover> hover = m_lastHover;
    TargetRule rule = [this, hover](StepJob& job, bool answered) {
        if (answered && (shouldIgnore(job.target) || !AXRoles::shouldRecordClick(job.target)))
            return false;
        if (hover && sameControl(hover->target, job.target))
            removeHoverStep(hover->stepID);
        return true;
    };
    if (known) {
        if (!AXRoles::shouldRecordClick(*known)) {
            m_lastClickStepID.reset();
            return;
        }
        if (hover && sameControl(hover->target, *known))
            dropHover(hover->stepID);
        rule = {};
    }
    const std::optional<QUuid> stepID = appendStep(kind, target, event.point, std::nullopt, std::nullopt,
                                                   std::nullopt, std::move(rule), place);
    m_lastClickStepID = kind == ActionKind::click ? stepID : std::nullopt;
}

void CaptureCoordinator::dragEnded(const InputEvent::DragEnded& event)
{
    // Where a drag lets go the pointer has not come to rest over a control: it was carrying
    // something there.
    m_dwell.reset();
    if (!m_lastClickStepID)
        return;
    const QUuid stepID = *m_lastClickStepID;
    m_lastClickStepID.reset();
    upgradeClickToDrag(stepID, event.start, event.end);
}

void CaptureCoordinator::keyDown(const InputEvent::KeyDown& event)
{
    m_clickTargets.otherInput();
    flushScroll();
    // Keys typed into a menu or window of the program are its own, whatever has the focus.
    if (OwnWindows::holdsKeyboard(event.time))
        return;
    const bool deletion = isDeletion(event.keyCode);
    // While a password field has the focus no key reports text, so only deletions go on.
    if (!event.hasText && !deletion) {
        m_clickedField.reset(); // Tab, Return and the like move on
        return;
    }
    accumulateTyping(event.hasText, deletion, event.isSecureInput);
}

void CaptureCoordinator::shortcut(const InputEvent::Shortcut& event)
{
    m_clickTargets.otherInput();
    flushScroll();
    flushTyping();
    m_clickedField.reset(); // it may take the keys elsewhere (Ctrl+L, Ctrl+F)
    // The key that closes a menu of the program goes to the menu, even where the desktop's panel
    // that shows the menu has the focus.
    if (OwnWindows::holdsKeyboard(event.time))
        return;
    const std::shared_ptr<PendingTarget> target = askFocusedTarget();
    const std::optional<ActionTarget> known = target->isSettled() ? target->target() : std::nullopt;
    const ActionTarget place = known ? ActionTarget{} : m_inspector->knownTarget(std::nullopt);
    // Until the control is known, the window worked in tells whether it is the program's own.
    if (shouldIgnore(known ? *known : place))
        return;
    const QString name = StepTitler::shortcutName(event.keyCode, event.flags);
    if (m_shortcutDeduplicator.isRepeat(name, m_scheduler.now()))
        return;
    appendStep(ActionKind::shortcut, target, std::nullopt, std::nullopt, name, QVLocalized("title.shortcut", name),
               [this](StepJob& job, bool) {
                   if (shouldIgnore(job.target))
                       return false;
                   // The step is about the key combination, not about the label of whatever had the focus.
                   job.target.label.reset();
                   return true;
               },
               place);
}

void CaptureCoordinator::scroll(const InputEvent::Scroll& event)
{
    m_clickTargets.otherInput();
    flushTyping();
    m_lastHover.reset(); // the page moved under the pointer
    // A capture makes no scroll steps: a scroll only ends the typing run and waits to settle.
    m_pendingScrollPoint = event.point;
    m_pendingScrollDeltaY += event.deltaY;
    m_scrollSettle = m_scheduler.schedule(scrollSettleDelay, [this] { flushScroll(); });
}

void CaptureCoordinator::mouseMoved(const InputEvent::MouseMoved& event)
{
    m_clickTargets.pointerMoved(event.point);
    m_dwell.recordMove(event.point, m_scheduler.now());
    armDwellTimer();
}

// Typing runs ----------------------------------------------------------------------------------

void CaptureCoordinator::accumulateTyping(bool hasText, bool isDeletion, bool isSecureInput)
{
    if (!m_typingRun) {
        const quint64 run = ++m_typingRunsBegun;
        // Asked at the first key, before the keys change what the control or its window shows.
        auto begun = std::make_shared<PendingTarget>();
        askFocusedTarget()->whenSettled([this, begun, run](const std::optional<ActionTarget>& first) {
            begun->settle(first ? std::optional(m_typingTraces.begin(typedInto(*first), run)) : std::nullopt);
        });
        m_typingRun = TypingRun{.target = std::move(begun), .place = m_inspector->knownTarget(std::nullopt),
                                .isSecure = isSecureInput};
        // The window the keys go to, whatever the program tells in time of the control in it.
        if (const std::optional<WindowInfo> typedInto = m_windows.frontmostWindow();
            typedInto && typedInto->processID != QCoreApplication::applicationPid()) {
            m_typingTraces.beginInWindow(typedInto->id, typedInto->title, m_typingRun->place, run);
            m_typingTraces.learnWindowTitle(typedInto->id, typedInto->title);
            m_typingRun->windowID = typedInto->id;
            m_typingRun->titleLookedAt = m_scheduler.now();
        }
        m_typingTargetCheck =
            m_scheduler.schedule(typingTargetCheckDelay, [this] { checkTypingTarget(FocusMove::follow); });
    }
    m_typingRun->hasDeletion = m_typingRun->hasDeletion || isDeletion;
    m_typingRun->hasText = m_typingRun->hasText || hasText;
    // Each title the keys give the window as they come; keys handled in a burst share one look.
    if (m_typingRun->windowID && m_scheduler.now() - m_typingRun->titleLookedAt >= typingTitleLookInterval) {
        m_typingRun->titleLookedAt = m_scheduler.now();
        if (const std::optional<WindowInfo> window = m_windows.window(*m_typingRun->windowID))
            m_typingTraces.learnWindowTitle(window->id, window->title);
    }
    m_typingFlush.cancel();
    if (!m_stepDefaults.mergeKeystrokes) {
        flushTyping();
        return;
    }
    m_typingFlush = m_scheduler.schedule(typingFlushDelay, [this] { flushTyping(); });
}

void CaptureCoordinator::learnTypedWindowTitles()
{
    m_typingTraces.learnWindowTitles([this](quint32 windowID) -> std::optional<QString> {
        const std::optional<WindowInfo> window = m_windows.window(windowID);
        return window ? std::optional(window->title) : std::nullopt;
    });
}

ActionTarget CaptureCoordinator::withoutTyping(ActionTarget target)
{
    learnTypedWindowTitles();
    return m_typingTraces.cleaned(std::move(target));
}

bool CaptureCoordinator::cleanStoredTargets(CaptureSession& session)
{
    learnTypedWindowTitles();
    if (m_typingTraces.learnt() == std::exchange(m_typingTracesApplied, m_typingTraces.learnt()))
        return false;
    for (CaptureStep& step : session.steps) {
        // A step stored before a run began saw its windows before the run's keys.
        const quint64 runsBegun = m_typingRunsAtStore.value(step.id, std::numeric_limits<quint64>::max());
        step.target = m_typingTraces.withTitleBeforeTyping(std::move(step.target), runsBegun);
        if (step.outcomeTarget)
            step.outcomeTarget = m_typingTraces.withTitleBeforeTyping(std::move(*step.outcomeTarget), runsBegun);
    }
    return true;
}

void CaptureCoordinator::checkTypingTarget(FocusMove focusMove)
{
    if (!m_typingRun)
        return;
    const std::shared_ptr<PendingTarget> atFirstKey = m_typingRun->target;
    const std::shared_ptr<PendingTarget> now = askFocusedTarget();
    auto checked = std::make_shared<PendingTarget>();
    m_typingRun->target = checked;
    atFirstKey->whenSettled([this, now, checked, focusMove, run = m_typingRunsBegun](const std::optional<ActionTarget>& first) {
        now->whenSettled([this, first, checked, focusMove, run](const std::optional<ActionTarget>& again) {
            // A look that found no control with the focus tells nothing new.
            if (!again || !again->role)
                return checked->settle(first);
            const ActionTarget into = typedInto(*again);
            if (first && TypingTraces::isSameControl(*first, into)) {
                m_typingTraces.learn(into, true);
                return checked->settle(withoutTyping(*first));
            }
            if (focusMove == FocusMove::ignore)
                return checked->settle(first);
            // Keys that went into a field go on there while a list of suggestions it opened takes
            // the focus (a browser's address bar).
            if (first && AXRoles::takesText(*first) && !AXRoles::takesText(into)
                && !knownAndDifferent(first->bundleID, into.bundleID))
                return checked->settle(first);
            // The focus had moved before the first key (or was not told then): the keys went where it is now.
            checked->settle(m_typingTraces.begin(into, run));
        });
    });
}

ActionTarget CaptureCoordinator::typedInto(const ActionTarget& focused) const
{
    // A press into a field closes any menu: an entry of one that still says it has the focus (GTK 4
    // leaves that on its menu bar's entry while a dialog's field takes the keys) is out of date.
    const bool toldNoControl = !focused.role || focused.role == QStringLiteral("AXTable") || AXRoles::isPartOfMenu(focused);
    if (!toldNoControl || !m_clickedField || !sameText(focused.bundleID, m_clickedField->bundleID))
        return focused;
    return *m_clickedField;
}

void CaptureCoordinator::flushTyping()
{
    m_typingFlush.cancel();
    // A run that other input ends before its control was looked at again is looked at now, for what
    // the keys made of its texts: the steps that follow look at it too. That input may have moved
    // the focus already, so the run stays where it is.
    if (m_typingTargetCheck.isPending())
        checkTypingTarget(FocusMove::ignore);
    m_typingTargetCheck.cancel();
    if (!m_typingRun)
        return;
    TypingRun run = std::move(*m_typingRun);
    m_typingRun.reset();

    std::optional<TypingIntent> intent;
    if (run.hasText)
        intent = TypingIntent::text;
    else if (run.hasDeletion)
        intent = TypingIntent::delete_;
    appendStep(ActionKind::typing, run.target, std::nullopt, intent, std::nullopt, std::nullopt,
               [this, secure = run.isSecure](StepJob& job, bool) {
                   // Keys typed into the program's own windows are no step, nor keys that went
                   // to an open menu.
                   if (shouldIgnore(job.target) || AXRoles::isPartOfMenu(job.target))
                       return false;
                   const bool isPassword = secure || job.target.subrole == QStringLiteral("AXSecureTextField");
                   if (isPassword && (!job.target.label || job.target.label->isEmpty()))
                       job.target.label = QVLocalized("title.password");
                   if (job.target.elementFrame)
                       job.actionPoint = job.target.elementFrame->center();
                   return true;
               },
               std::move(run.place));
}

// Scroll settle --------------------------------------------------------------------------------

void CaptureCoordinator::flushScroll()
{
    m_scrollSettle.cancel();
    m_pendingScrollPoint.reset();
    m_pendingScrollDeltaY = 0;
}

// Hover dwell ----------------------------------------------------------------------------------

void CaptureCoordinator::armDwellTimer()
{
    m_dwellTimer = m_scheduler.schedule(std::chrono::duration_cast<Scheduler::Duration>(m_dwell.interval()),
                                        [this] { resolveDwell(); });
}

void CaptureCoordinator::resolveDwell()
{
    if (m_state != State::capturing)
        return;
    const std::optional<QPointF> point = m_dwell.resolveDwell(m_scheduler.now());
    if (!point)
        return;
    if (std::optional<ActionTarget> resting = m_clickTargets.restingTarget(*point))
        return hoverOver(*point, std::move(*resting));
    askTarget(*point)->whenSettled([this, point = *point, ordinal = m_screenshotOrdinal](const std::optional<ActionTarget>& target) {
        // Only while the pointer resting there is still what the user did last.
        if (target && m_state == State::capturing && m_screenshotOrdinal == ordinal)
            hoverOver(point, *target);
    });
}

void CaptureCoordinator::hoverOver(QPointF point, ActionTarget target)
{
    if (shouldIgnore(target) || !AXRoles::shouldRecordClick(target))
        return;
    flushTyping();
    ActionTarget hovered = target;
    if (const std::optional<QUuid> stepID = appendStep(ActionKind::dwell, PendingTarget::known(std::move(target)), point))
        m_lastHover = Hover{*stepID, std::move(hovered)};
}

} // namespace qv
