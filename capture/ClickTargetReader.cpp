#include "ClickTargetReader.h"

#include "AXInspector.h"
#include "AXRoles.h"

#include <QLineF>

#include <algorithm>

namespace qv {

namespace {

// The control as a press at `pressedAt` found it: its state only when it was read before the press,
// since a state read later may already be the one the press made (a button that greys itself out).
ActionTarget atPress(const ClickTargetReader::Answer& answer, Scheduler::TimePoint pressedAt)
{
    ActionTarget target = *answer.target;
    if (answer.answeredAt > pressedAt) {
        target.isEnabled.reset();
        target.isSelected.reset();
        target.isExpanded.reset();
    }
    return target;
}

bool foundControl(const ClickTargetReader::Answer& answer)
{
    return answer.target && answer.target->role;
}

// Whether an answer read before the press may name it. One that found only a background (a pane, a
// filler of a menu still opening) is read again at the press: the press was made on something, and
// a fresher look may find it.
bool namesAPress(const ClickTargetReader::Answer& answer)
{
    return foundControl(answer) && AXRoles::shouldRecordClick(*answer.target);
}

// Whether the control lies in a window shown now that was not at the press: one whose title it names,
// when no window shown at the press had that title (a window that only changed its title is no new
// one). Minimised windows are not shown.
bool liesInWindowOpenedSince(const ActionTarget& target, const std::vector<WindowInfo>& atPress,
                             const ClickTargetReader::Windows& windows)
{
    if (!target.windowTitle || target.windowTitle->isEmpty())
        return false;
    const auto shownTitled = [&target](const WindowInfo& window) {
        return window.isOnScreen && AXInspector::condense(window.title, AXInspector::longTextLimit) == *target.windowTitle;
    };
    if (std::ranges::any_of(atPress, shownTitled))
        return false;
    return std::ranges::any_of(windows(), [&](const WindowInfo& window) {
        return shownTitled(window)
            && std::ranges::none_of(atPress, [&window](const WindowInfo& old) { return old.id == window.id && old.isOnScreen; });
    });
}

} // namespace

ClickTargetReader::ClickTargetReader(Read read, Scheduler& scheduler)
    : ClickTargetReader(std::move(read), scheduler, Timing{})
{
}

ClickTargetReader::ClickTargetReader(Read read, Scheduler& scheduler, Timing timing, Windows windows)
    : m_read(std::move(read))
    , m_windows(std::move(windows))
    , m_scheduler(scheduler)
    , m_timing(timing)
{
}

ClickTargetReader::Read ClickTargetReader::readingAtOnce(std::function<std::optional<ActionTarget>(QPointF)> describe,
                                                         const Scheduler& clock)
{
    return [describe = std::move(describe), &clock](QPointF point, Scheduler::Duration, Scheduler::Duration,
                                                     const std::function<void(Answer)>& answered) {
        const Scheduler::TimePoint askedAt = clock.now();
        std::optional<ActionTarget> target = describe(point);
        answered({std::move(target), askedAt, clock.now()});
    };
}

bool ClickTargetReader::isNear(QPointF a, QPointF b) const
{
    return QLineF(a, b).length() <= m_timing.radius;
}

bool ClickTargetReader::names(const Reading& reading, const Answer& answer, QPointF point, Scheduler::TimePoint at) const
{
    // Read at this place, begun before the press, and not older than two refreshes (the next one may
    // still be under way). A reading begun after the press may show the program's reaction to it. A
    // reading that found no control (the program was too busy to answer) names nothing: the press is
    // read afresh.
    return isNear(reading.point, point) && answer.askedAt <= at && at - answer.askedAt <= 2 * m_timing.refresh
        && foundControl(answer);
}

void ClickTargetReader::pointerMoved(QPointF point)
{
    if (m_anchor && isNear(*m_anchor, point))
        return;
    restAt(point);
}

void ClickTargetReader::otherInput()
{
    if (m_anchor)
        restAt(*m_anchor);
}

void ClickTargetReader::restAt(QPointF point)
{
    m_anchor = point;
    m_restingSince = m_scheduler.now();
    m_reading.reset();
    m_answered.reset();
    m_nextRead = m_scheduler.schedule(m_timing.settle, [this] { readResting(); });
}

void ClickTargetReader::readResting()
{
    if (!m_anchor)
        return;
    auto reading = std::make_shared<Reading>(Reading{.point = *m_anchor, .answer = std::nullopt, .waiting = {}});
    m_reading = reading;
    m_read(*m_anchor, m_timing.answerLimit, m_timing.answerPatience, [this, reading](Answer answer) {
        reading->answer = answer;
        for (const auto& waiting : std::exchange(reading->waiting, {}))
            waiting(answer);
        if (m_reading != reading)
            return; // the pointer moved on, or a press came
        m_answered = reading;
        // Nothing found is tried again soon, so that a press is likely to find an answer waiting.
        const Scheduler::Duration next = foundControl(answer) ? m_timing.refresh : m_timing.settle;
        if (m_scheduler.now() - m_restingSince < m_timing.restLimit)
            m_nextRead = m_scheduler.schedule(next, [this] { readResting(); });
    });
}

std::shared_ptr<PendingTarget> ClickTargetReader::targetAtPress(QPointF point, Scheduler::TimePoint pressedAt)
{
    const Scheduler::TimePoint at = pressedAt == Scheduler::TimePoint{} ? m_scheduler.now() : pressedAt;
    auto target = PendingTarget::awaited(m_scheduler, m_timing.answerLimit + m_timing.answerPatience);
    const std::shared_ptr<Reading> answered = m_answered;
    const std::shared_ptr<Reading> reading = m_reading;
    // The press changes the screen: the place is read again once the pointer rests after it.
    restAt(point);
    if (answered && names(*answered, *answered->answer, point, at) && namesAPress(*answered->answer)) {
        target->settle(atPress(*answered->answer, at));
        return target;
    }
    // An answer still to come may find what the press opened: what is shown now tells it apart.
    std::vector<WindowInfo> shown = m_windows ? m_windows() : std::vector<WindowInfo>{};
    if (reading && !reading->answer && isNear(reading->point, point)) {
        // Still under way when the press came (a slow search of an open list): it saw no more of
        // the press than a reading begun now would.
        reading->waiting.push_back([this, target, point, at, shown = std::move(shown)](const Answer& answer) {
            if (namesAPress(answer))
                target->settle(answeredLate(answer, at, shown));
            else
                readAtPress(target, point, at, shown);
        });
    } else {
        readAtPress(target, point, at, std::move(shown));
    }
    return target;
}

void ClickTargetReader::readAtPress(const std::shared_ptr<PendingTarget>& target, QPointF point,
                                    Scheduler::TimePoint pressedAt, std::vector<WindowInfo> shownAtPress)
{
    m_read(point, m_timing.answerLimit, m_timing.answerPatience,
           [this, target, pressedAt, shownAtPress = std::move(shownAtPress)](const Answer& answer) {
               target->settle(answeredLate(answer, pressedAt, shownAtPress));
           });
}

std::optional<ActionTarget> ClickTargetReader::answeredLate(const Answer& answer, Scheduler::TimePoint pressedAt,
                                                            const std::vector<WindowInfo>& shownAtPress) const
{
    if (!answer.target)
        return std::nullopt;
    // One answered only after the usual wait (a busy program) may see what the press opened over the
    // place, a popover's background say: the press was made on a control all the same.
    if (answer.answeredAt - pressedAt > m_timing.answerLimit && !namesAPress(answer))
        return std::nullopt;
    // A quick click may already have opened a dialog over the place: its control is not the press's.
    if (m_windows && answer.answeredAt > pressedAt && liesInWindowOpenedSince(*answer.target, shownAtPress, m_windows))
        return std::nullopt;
    return atPress(answer, pressedAt);
}

std::optional<ActionTarget> ClickTargetReader::restingTarget(QPointF point) const
{
    if (m_answered && names(*m_answered, *m_answered->answer, point, m_scheduler.now()))
        return m_answered->answer->target;
    return std::nullopt;
}

void ClickTargetReader::reset()
{
    m_nextRead.cancel();
    m_anchor.reset();
    m_reading.reset();
    m_answered.reset();
}

} // namespace qv
