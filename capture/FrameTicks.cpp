#include "FrameTicks.h"

#include <algorithm>

namespace qv {

FrameTicks::FrameTicks(Clock::time_point start, int framesPerSecond)
    : m_interval(std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / std::max(1, framesPerSecond))
    , m_next(start)
{
}

void FrameTicks::taken(Clock::time_point now)
{
    m_next += m_interval;
    if (m_next < now)
        m_next += (now - m_next) / m_interval * m_interval;
}

} // namespace qv
