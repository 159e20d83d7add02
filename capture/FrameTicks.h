#pragma once

#include <chrono>

namespace qv {

// When a stream takes its pictures: on ticks a frame interval apart. A tick that passed while the
// last picture was taken or handled is taken at once, late, so that one slow picture on a busy
// machine costs no frame; of several that passed, only the latest is taken, since pictures taken
// back to back would show the same screen.
class FrameTicks {
public:
    using Clock = std::chrono::steady_clock;

    // The first tick is `start`.
    FrameTicks(Clock::time_point start, int framesPerSecond);

    // The tick to wait for; at or before now when one is due.
    Clock::time_point next() const { return m_next; }
    // The picture of the tick next() was taken and handled by `now`.
    void taken(Clock::time_point now);

private:
    Clock::duration m_interval;
    Clock::time_point m_next;
};

} // namespace qv
