#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <memory>
#include <optional>

namespace qv {

// A decoded frame held by reference, not copied.
class DecodedPicture {
public:
    virtual ~DecodedPicture() = default;
};

// Decodes a movie's first video track forward from the keyframe before each time asked for (see
// MovieFrameReader, its one user, for the rules it follows).
class MovieDecoder {
public:
    virtual ~MovieDecoder() = default;

    struct Open {
        std::unique_ptr<MovieDecoder> decoder;
        QString error; // the media library's text when there is no decoder
    };
    struct Frame {
        double actualTime = 0;
        QImage image;
        std::unique_ptr<DecodedPicture> picture;
    };

    virtual double duration() const = 0;
    virtual bool hasVideoTrack() const = 0;
    // How many frames were decoded since the movie was opened, those passed over on the way included.
    virtual std::size_t framesDecoded() const = 0;
    // The frame on screen at `time` (times asked for in ascending order decode forward); none when
    // there is no decodable frame within the tolerance.
    virtual std::optional<Frame> frameAt(double time, double tolerance, const std::optional<QSize>& scaledTo) = 0;
    virtual QImage image(const DecodedPicture& picture, const std::optional<QSize>& scaledTo) = 0;
};

} // namespace qv
