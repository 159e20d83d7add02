#pragma once

#include "Error.h"
#include "MovieDecoder.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace qv {

// A movie file could not be read; the text is the media library's (or the loader's), in English.
class MovieReadError : public Error {
public:
    explicit MovieReadError(QString message) : m_message(std::move(message)) {}
    QString errorDescription() const override { return m_message; }

private:
    QString m_message;
};

// Reads pictures back from a movie's first video track (the media module: seek to the keyframe
// before a time, decode forward). Holds at most a few decoded frames at a time, however many are
// asked for.
class MovieFrameReader {
public:
    // Seconds either side of a requested time within which a frame is taken as that time's.
    static constexpr double tolerance = 1.0 / 15;

    // Opens the movie; throws MovieReadError when it cannot be read as one or the media module is
    // unavailable.
    explicit MovieFrameReader(const QString& path);
    ~MovieFrameReader();
    MovieFrameReader(const MovieFrameReader&) = delete;
    MovieFrameReader& operator=(const MovieFrameReader&) = delete;

    // Seconds; NaN when the movie does not tell.
    double duration() const;
    // Whether the movie has a video track, whether or not its pictures can be decoded.
    bool hasVideoTrack() const;
    // Frames decoded so far, those passed over on the way to a time included.
    std::size_t framesDecoded() const;

    // A decoded frame held by reference, not copied: it can be converted again, at another size,
    // after the read has gone on. Holds a full-size frame's memory while it lives.
    class Picture;

    // The most pictures alive at once in this process since the last reset: the full-size frames
    // that reading and its callers held together.
    static std::size_t mostPicturesAlive();
    static void resetMostPicturesAlive();

    struct Frame {
        double requestedTime;
        double actualTime; // seconds from the movie's start of the frame decoded
        QImage image;
        std::shared_ptr<const Picture> picture;
    };

    // For each time (any order, duplicates allowed) the frame on screen at that time (before the
    // first frame, that frame when it comes within the tolerance); times without a decodable frame
    // are skipped. Frames come in ascending order of the requested times, as
    // QImage::Format_RGB32 at full size or `scaledTo` (stretched), each handed over before the next
    // is decoded. A time `wanted` declines, asked in that order just before it would be decoded, is
    // passed over: decoding jumps past it where a keyframe allows.
    void read(std::vector<double> times, const std::optional<QSize>& scaledTo,
              const std::function<void(const Frame&)>& receive, const std::function<bool(double)>& wanted = {});
    // A frame read by this reader as QImage::Format_RGB32, at full size or `scaledTo`; null when it
    // cannot be converted.
    QImage image(const Picture& picture, const std::optional<QSize>& scaledTo);

private:
    std::unique_ptr<MovieDecoder> m_decoder;
};

} // namespace qv
