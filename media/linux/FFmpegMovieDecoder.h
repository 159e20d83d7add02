#pragma once

#include "MovieDecoder.h"

namespace qv {

// Reads pictures back from a movie's first video track with FFmpeg: seeks to the keyframe before a
// time and decodes forward, holding at most the frames either side of the time asked for.
class FFmpegMovieDecoder final : public MovieDecoder {
public:
    static Open open(const QString& path);
    ~FFmpegMovieDecoder() override;

    double duration() const override;
    bool hasVideoTrack() const override;
    std::size_t framesDecoded() const override;
    std::optional<Frame> frameAt(double time, double tolerance, const std::optional<QSize>& scaledTo) override;
    QImage image(const DecodedPicture& picture, const std::optional<QSize>& scaledTo) override;

private:
    struct State;
    explicit FFmpegMovieDecoder(std::unique_ptr<State> state);

    std::unique_ptr<State> m_state;
};

} // namespace qv
