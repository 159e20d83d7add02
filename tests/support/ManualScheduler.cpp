#include "ManualScheduler.h"

namespace qv::test {

ManualScheduler::ManualScheduler(QDateTime start)
    : m_now(std::chrono::steady_clock::time_point(std::chrono::hours(1))), m_wallStart(std::move(start)), m_start(m_now)
{
}

QDateTime ManualScheduler::currentDateTime() const
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(m_now - m_start);
    return m_wallStart.addMSecs(elapsed.count());
}

ScheduledTask ManualScheduler::schedule(Duration delay, std::function<void()> task)
{
    auto state = std::make_shared<ScheduledTask::State>();
    m_queue.emplace(std::make_pair(m_now + std::max(delay, Duration::zero()), m_sequence++),
                    Entry{state, std::move(task)});
    return ScheduledTask(state);
}

void ManualScheduler::advance(Duration step)
{
    const TimePoint target = m_now + std::max(step, Duration::zero());
    while (!m_queue.empty() && m_queue.begin()->first.first <= target) {
        auto node = m_queue.extract(m_queue.begin());
        m_now = std::max(m_now, node.key().first);
        Entry& entry = node.mapped();
        if (entry.state->cancelled)
            continue;
        entry.state->ran = true;
        entry.task();
    }
    m_now = target;
}

std::size_t ManualScheduler::pendingCount() const
{
    std::size_t count = 0;
    for (const auto& [key, entry] : m_queue)
        if (!entry.state->cancelled)
            ++count;
    return count;
}

} // namespace qv::test
