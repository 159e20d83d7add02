#include "VideoTimeline.h"

namespace qv {

void VideoTimeline::resume()
{
    if (!m_isPaused)
        return;
    m_isPaused = false;
    m_needsResumeOffset = true;
}

std::optional<VideoTimeline::Duration> VideoTimeline::admit(Duration sourceTime)
{
    if (m_isPaused)
        return std::nullopt;
    if (m_needsResumeOffset && m_lastSourceTime) {
        const Duration gap = sourceTime - *m_lastSourceTime - frameInterval;
        if (gap > Duration::zero())
            m_pauseOffset += gap;
        m_needsResumeOffset = false;
    }
    if (!m_firstSourceTime)
        m_firstSourceTime = sourceTime;
    const Duration outputTime = sourceTime - *m_firstSourceTime - m_pauseOffset;
    if (outputTime < Duration::zero() || (m_hasFrames && outputTime <= m_lastOutputTime))
        return std::nullopt;
    return outputTime;
}

void VideoTimeline::appended(Duration sourceTime, Duration outputTime)
{
    m_hasFrames = true;
    m_lastSourceTime = sourceTime;
    m_lastOutputTime = outputTime;
}

} // namespace qv
