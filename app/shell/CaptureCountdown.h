#pragma once

#include "CountdownPanel.h"
#include "Scheduler.h"

#include <functional>
#include <memory>

namespace qv {

// The seconds before a capture starts: the countdown panel shows n, n − 1, …,
// 1, each for one second of the scheduler's monotonic clock, never 0; then it
// hides and `done` runs. Cancelling hides the panel at once and `done` never
// runs. Main thread only.
class CaptureCountdown {
public:
    // Shows the panel at once; `seconds` is at least 1.
    CaptureCountdown(Scheduler& scheduler, int seconds, std::function<void()> done);
    ~CaptureCountdown();

    void cancel();
    // None once the countdown has ended or was cancelled.
    CountdownPanel* panel() const { return m_panel.get(); }

private:
    void tick();

    Scheduler& m_scheduler;
    std::function<void()> m_done;
    std::unique_ptr<CountdownPanel> m_panel;
    ScheduledTask m_nextTick;
};

} // namespace qv
