#pragma once

// How late the window thread answers a timer due every 20 ms while some work runs: what the
// program's windows and the accessibility bus's questions wait for.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace qv::bench {

class WindowThreadLateness {
public:
    WindowThreadLateness()
    {
        m_tick.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_tick, &QTimer::timeout, [this] {
            m_lateness.push_back(std::max(0.0, double(m_sinceTick.nsecsElapsed()) / 1e6 - period));
            if (m_lateness.back() > m_worst) {
                m_worst = m_lateness.back();
                m_worstAt = double(m_clock.nsecsElapsed()) / 1e9;
            }
            m_sinceTick.restart();
        });
        m_clock.start();
        m_sinceTick.start();
        m_tick.start(int(period));
    }

    void stop()
    {
        m_tick.stop();
        std::sort(m_lateness.begin(), m_lateness.end());
    }

    // In milliseconds, once stopped: `percent` (0-100) of the firings came at most this late.
    double percentile(int percent) const
    {
        if (m_lateness.empty())
            return 0;
        return m_lateness[std::min(m_lateness.size() - 1, m_lateness.size() * std::size_t(percent) / 100)];
    }
    // The latest any firing came, and when: seconds from the start.
    double worst() const { return m_worst; }
    double worstAt() const { return m_worstAt; }

private:
    static constexpr double period = 20;

    QTimer m_tick;
    QElapsedTimer m_clock;
    QElapsedTimer m_sinceTick;
    std::vector<double> m_lateness;
    double m_worst = 0;
    double m_worstAt = 0;
};

} // namespace qv::bench
