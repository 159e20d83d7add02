#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>

namespace qv {

// A one-shot task handed to a Scheduler. Destroying or cancelling the handle means the task never
// runs, so an owner that holds its handles as members can capture `this` safely.
class ScheduledTask {
public:
    ScheduledTask() = default;
    ~ScheduledTask() { cancel(); }
    ScheduledTask(ScheduledTask&&) noexcept = default;
    ScheduledTask& operator=(ScheduledTask&& other) noexcept
    {
        if (this != &other) {
            cancel();
            m_state = std::move(other.m_state);
        }
        return *this;
    }
    ScheduledTask(const ScheduledTask&) = delete;
    ScheduledTask& operator=(const ScheduledTask&) = delete;

    void cancel()
    {
        if (m_state)
            m_state->cancelled = true;
        m_state.reset();
    }
    bool isPending() const { return m_state && !m_state->cancelled && !m_state->ran; }

    // For schedulers: the state they check before running the task.
    struct State {
        bool cancelled = false;
        bool ran = false;
    };
    explicit ScheduledTask(std::shared_ptr<State> state) : m_state(std::move(state)) {}

private:
    std::shared_ptr<State> m_state;
};

// The one source of time and timers for the rules that wait: a monotonic clock for durations and
// timers, and the wall clock for dates that are stored. The program uses SystemScheduler; tests use
// a manual scheduler and move virtual time, so a 1.2 s debounce is tested without waiting.
// Tasks run on the thread that owns the scheduler (the GUI thread in the program).
class Scheduler {
public:
    using Duration = std::chrono::nanoseconds;
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Scheduler() = default;

    // The program's clock may be read on any thread; a test's virtual time only on its own.
    virtual TimePoint now() const = 0;
    virtual QDateTime currentDateTime() const = 0; // UTC

    // Runs `task` once after `delay` (0 or less: at the next turn of the event loop), unless the
    // returned handle is cancelled or destroyed first.
    [[nodiscard]] virtual ScheduledTask schedule(Duration delay, std::function<void()> task) = 0;
};

} // namespace qv
