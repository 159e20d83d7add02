#include "CaptureCountdown.h"

#include "common/CapturePanelWindow.h"

#include <chrono>

namespace qv {

using namespace std::chrono_literals;

CaptureCountdown::CaptureCountdown(Scheduler& scheduler, int seconds, std::function<void()> done)
    : m_scheduler(scheduler)
    , m_done(std::move(done))
    , m_panel(std::make_unique<CountdownPanel>(seconds))
{
    m_panel->positionCentered();
    CapturePanelWindow::orderFront(*m_panel);
    m_nextTick = m_scheduler.schedule(1s, [this] { tick(); });
}

CaptureCountdown::~CaptureCountdown() = default;

void CaptureCountdown::cancel()
{
    m_nextTick.cancel();
    m_panel.reset();
    m_done = nullptr;
}

void CaptureCountdown::tick()
{
    if (m_panel->remaining() > 1) {
        m_panel->setRemaining(m_panel->remaining() - 1);
        m_nextTick = m_scheduler.schedule(1s, [this] { tick(); });
        return;
    }
    // Off the screen before the capture's first picture is taken.
    CapturePanelWindow::orderOut(*m_panel);
    m_panel.reset();
    // The owner may drop this countdown in `done`: nothing of it is touched
    // afterwards.
    const std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    if (done)
        done();
}

} // namespace qv
