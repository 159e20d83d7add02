#include "ClickTargetReader.h"

#include <QLineF>

namespace qv {

ClickTargetReader::ClickTargetReader(Read read, Scheduler& scheduler)
    : ClickTargetReader(std::move(read), scheduler, Timing{})
{
}

ClickTargetReader::ClickTargetReader(Read read, Scheduler& scheduler, Timing timing)
    : m_read(std::move(read))
    , m_scheduler(scheduler)
    , m_timing(timing)
{
}

bool ClickTargetReader::isNear(QPointF a, QPointF b) const
{
    return QLineF(a, b).length() <= m_timing.radius;
}

bool ClickTargetReader::isCurrent(const Reading& reading, QPointF point, Scheduler::TimePoint at) const
{
    // Read at this place, begun before the press, and not older than one refresh. A reading begun
    // after the press may show the program's reaction to it; one still under way when the press came
    // (a slow search of an open list) saw no more of that reaction than a reading made now would.
    // A reading that found no control (the program was too busy to answer in time) names nothing:
    // the press is read afresh.
    return isNear(reading.point, point) && reading.startedAt <= at && at - reading.startedAt <= m_timing.refresh
        && reading.target.role;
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
    m_nextRead = m_scheduler.schedule(m_timing.settle, [this] { readResting(); });
}

void ClickTargetReader::readResting()
{
    if (!m_anchor)
        return;
    const Scheduler::TimePoint startedAt = m_scheduler.now();
    ActionTarget target = m_read(*m_anchor);
    // Nothing found is tried again soon, so that a press is likely to find an answer waiting.
    const Scheduler::Duration next = target.role ? m_timing.refresh : m_timing.settle;
    m_reading = Reading{*m_anchor, std::move(target), startedAt};
    if (m_scheduler.now() - m_restingSince < m_timing.restLimit)
        m_nextRead = m_scheduler.schedule(next, [this] { readResting(); });
}

ActionTarget ClickTargetReader::targetAtPress(QPointF point, Scheduler::TimePoint pressedAt)
{
    const Scheduler::TimePoint at = pressedAt == Scheduler::TimePoint{} ? m_scheduler.now() : pressedAt;
    std::optional<ActionTarget> target;
    if (m_reading && isCurrent(*m_reading, point, at))
        target = std::move(m_reading->target);
    else
        target = m_read(point);
    // The press changes the screen: the place is read again once the pointer rests after it.
    restAt(point);
    return std::move(*target);
}

std::optional<ActionTarget> ClickTargetReader::restingTarget(QPointF point) const
{
    if (m_reading && isCurrent(*m_reading, point, m_scheduler.now()))
        return m_reading->target;
    return std::nullopt;
}

void ClickTargetReader::reset()
{
    m_nextRead.cancel();
    m_anchor.reset();
    m_reading.reset();
}

} // namespace qv
