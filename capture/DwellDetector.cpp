#include "DwellDetector.h"

#include <QLineF>

namespace qv {

DwellDetector::DwellDetector(Seconds interval, double radius, double travel, Seconds gap)
    : m_interval(interval)
    , m_radius(radius)
    , m_travel(travel)
    , m_gap(gap)
{
}

void DwellDetector::recordMove(QPointF point, TimePoint now)
{
    if (!m_anchor) {
        m_anchor = point;
        m_anchoredAt = now;
        return;
    }
    const double distance = QLineF(*m_anchor, point).length();
    if (distance <= m_radius)
        return;
    m_travelled += distance;
    m_anchor = point;
    m_anchoredAt = now;
    m_emittedForAnchor = false;
}

std::optional<QPointF> DwellDetector::resolveDwell(TimePoint now)
{
    const auto atLeastSince = [now](const std::optional<TimePoint>& since, Seconds span) {
        return !since || Seconds(now - *since) >= span;
    };
    if (!m_anchor || m_emittedForAnchor || m_travelled < m_travel || !atLeastSince(m_anchoredAt, m_interval)
        || !atLeastSince(m_lastStepAt, m_gap))
        return std::nullopt;
    m_emittedForAnchor = true;
    m_travelled = 0;
    m_lastStepAt = now;
    return m_anchor;
}

void DwellDetector::noteStepEmitted(TimePoint now)
{
    m_lastStepAt = now;
    m_travelled = 0;
    m_emittedForAnchor = false;
    m_anchor.reset();
}

void DwellDetector::reset()
{
    m_anchor.reset();
    m_anchoredAt.reset();
    m_travelled = 0;
    m_emittedForAnchor = false;
}

} // namespace qv
