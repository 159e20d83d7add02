#pragma once

#include "Scheduler.h"

#include <map>
#include <utility>

namespace qv::test {

// Virtual time for tests: nothing runs until the test advances the clock, and then every task that
// has come due runs in time order (tasks due at the same time in the order they were scheduled).
class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(QDateTime start = QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));

    TimePoint now() const override { return m_now; }
    QDateTime currentDateTime() const override;
    [[nodiscard]] ScheduledTask schedule(Duration delay, std::function<void()> task) override;

    // Moves time forward by `step`, running what comes due on the way (tasks scheduled by those
    // tasks included, when they fall inside the step).
    void advance(Duration step);
    // Runs what is due now (tasks scheduled with no delay).
    void runDue() { advance(Duration::zero()); }
    std::size_t pendingCount() const;

private:
    struct Entry {
        std::shared_ptr<ScheduledTask::State> state;
        std::function<void()> task;
    };
    TimePoint m_now;
    QDateTime m_wallStart;
    TimePoint m_start;
    std::multimap<std::pair<TimePoint, quint64>, Entry> m_queue;
    quint64 m_sequence = 0;
};

} // namespace qv::test
