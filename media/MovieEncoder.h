#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

namespace qv {

struct MovieEncoderSettings {
    QSize size;                  // even width and height
    std::int64_t bitRate = 0;    // average bits per second
    int framesPerSecond = 30;    // expected rate; also each frame's nominal duration
    std::chrono::nanoseconds keyframeInterval = std::chrono::seconds(2);
    // A live source: a picture that finds the queue full is refused rather than waited for.
    bool realTime = true;
};

// Where an encoder's bytes go: the file its caller opened. Called from the encoder's threads, one at
// a time.
class MovieSink {
public:
    virtual ~MovieSink() = default;
    // 0, or the system's error number.
    virtual int write(const char* data, std::size_t size) = 0;
    // The new position (lseek's whence), or minus the system's error number.
    virtual std::int64_t seek(std::int64_t offset, int whence) = 0;
    // The size of what was written, or minus the system's error number.
    virtual std::int64_t size() = 0;
};

// Encodes pictures into a fragmented movie written to a sink as each fragment closes (see
// MovieWriter, its one user, for the promises it keeps).
class MovieEncoder {
public:
    virtual ~MovieEncoder() = default;

    struct Start {
        std::unique_ptr<MovieEncoder> encoder;
        bool encoderUnavailable = false; // else `error` holds the media library's text
        QString error;
    };
    struct Finish {
        QString failure;            // empty when the movie is whole
        bool fragmentSaved = false; // whether pictures reached the sink before a failure
    };

    virtual bool append(const QImage& picture, std::chrono::nanoseconds time) = 0;
    // Encodes what is queued and writes the rest; the sink is not used again afterwards.
    virtual Finish finish() = 0;
    virtual QString failure() const = 0;
};

} // namespace qv
