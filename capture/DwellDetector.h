#pragma once

#include <QPointF>

#include <chrono>
#include <optional>

namespace qv {

// Pointing at something (a tooltip, a hover menu) can be a step too: this notices the pointer
// settling somewhere new after it has travelled, once per place. The caller passes the time of a
// monotonic clock in, so the rules can be tested without waiting.
class DwellDetector {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Seconds = std::chrono::duration<double>;

    // interval: how long the pointer must stay; radius: smaller moves count as a steady hand;
    // travel: how far it must have gone (in moves beyond radius) since the last step or dwell;
    // gap: how soon after the last step or dwell another dwell may come.
    DwellDetector(Seconds interval, double radius, double travel, Seconds gap);

    void recordMove(QPointF point, TimePoint now);
    // The resting point when a dwell is due now, else none.
    std::optional<QPointF> resolveDwell(TimePoint now);
    // Any step was made now.
    void noteStepEmitted(TimePoint now);
    // Forgets the resting place; the gap since the last step still holds.
    void reset();

    Seconds interval() const { return m_interval; }
    double radius() const { return m_radius; }
    double travel() const { return m_travel; }
    Seconds gap() const { return m_gap; }

    std::optional<QPointF> anchor() const { return m_anchor; }
    // None stands for the distant past.
    std::optional<TimePoint> anchoredAt() const { return m_anchoredAt; }
    double travelled() const { return m_travelled; }
    bool emittedForAnchor() const { return m_emittedForAnchor; }

private:
    Seconds m_interval;
    double m_radius;
    double m_travel;
    Seconds m_gap;
    std::optional<QPointF> m_anchor;
    std::optional<TimePoint> m_anchoredAt;
    double m_travelled = 0;
    std::optional<TimePoint> m_lastStepAt;
    bool m_emittedForAnchor = false;
};

} // namespace qv
