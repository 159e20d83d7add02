#pragma once

#include <chrono>
#include <optional>

namespace qv {

// The time line of a screen recording: a frame's movie time is its presentation time on the
// screen stream's clock minus the first frame's, minus the time cut out by pauses. After a resume
// the first frame follows the last one before the pause by one nominal frame interval, so a pause
// leaves no gap in the movie. Not thread-safe: the recorder guards it with its lock.
class VideoTimeline {
public:
    using Duration = std::chrono::nanoseconds;
    static constexpr Duration frameInterval = std::chrono::nanoseconds(std::chrono::seconds(1)) / 30;

    // Frames are dropped while paused; pausing twice needs one resume.
    void pause() { m_isPaused = true; }
    // The pause gap is measured at the next frame; a resume without a pause does nothing.
    void resume();
    bool isPaused() const { return m_isPaused; }

    // The movie time of a frame shown at `sourceTime`, or none when it is dropped: while paused,
    // before the movie's start, or not after the last frame appended.
    std::optional<Duration> admit(Duration sourceTime);
    // Records a frame that went into the movie.
    void appended(Duration sourceTime, Duration outputTime);

    bool hasFrames() const { return m_hasFrames; }
    Duration lastOutputTime() const { return m_lastOutputTime; }

private:
    std::optional<Duration> m_firstSourceTime;
    std::optional<Duration> m_lastSourceTime;
    Duration m_lastOutputTime{0};
    Duration m_pauseOffset{0};
    bool m_isPaused = false;
    bool m_needsResumeOffset = false;
    bool m_hasFrames = false;
};

} // namespace qv
