#pragma once

#include "MovieEncoder.h"

namespace qv {

// The movie encoder with FFmpeg: one H.264 track (libx264, yuv420p, no B-frames, a keyframe at least
// every keyframe interval) in a fragmented QuickTime movie whose header is written first and each
// fragment (at most 0.3 s, also between keyframes) pushed to the sink as soon as it is complete.
// Pictures are converted to YUV on the caller's thread, straight from its pixels, and encoded on a
// thread of the encoder's own, a few queued at most (a sixth of a second at 1080p).
class FFmpegMovieEncoder final : public MovieEncoder {
public:
    static Start create(MovieSink& sink, const MovieEncoderSettings& settings);
    ~FFmpegMovieEncoder() override;

    bool append(const QImage& picture, std::chrono::nanoseconds time) override;
    Finish finish() override;
    QString failure() const override;

private:
    struct State;
    explicit FFmpegMovieEncoder(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace qv
