#pragma once

#include "MovieEncoder.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace qv {

// Writes a screen recording: one H.264 track (libx264, yuv420p, no B-frames, a keyframe at least
// every 2 seconds) in a fragmented QuickTime movie whose header is written first and each fragment
// (at most 0.3 s, also between keyframes) pushed to the file as soon as it is complete, so that a
// recording cut short by a crash stays readable up to less than half a second before its end.
// Pictures are converted to YUV on the caller's thread, straight from its pixels, and encoded on a
// thread of the writer's own, a few queued at most (a sixth of a second at 1080p). The encoding is
// the media module's; the file is this writer's.
class MovieWriter {
public:
    using Settings = MovieEncoderSettings;

    // Creates the file, which must not exist yet (it is never opened through a link), and writes the
    // movie's header. Throws RecordingError::cannotAddWriterInput when the encoder (or the media
    // module) is unavailable and RecordingError::writerFailed for every other failure; nothing is
    // left behind then.
    MovieWriter(const QString& path, const Settings& settings);
    // Cancels a movie that was not finished.
    ~MovieWriter();
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Converts a picture (any size: it is scaled to the movie's) and queues it at its movie time; the
    // picture is not kept. False when it is not taken (a time not after the last one, the file
    // failed, or in real time a full queue), and the frame is dropped.
    bool append(const QImage& picture, std::chrono::nanoseconds time);
    // Encodes what is queued, writes the rest and closes the file; none when the movie is whole.
    // When writing failed (now, or while encoding earlier pictures) after part of the movie had
    // reached the file, the file stays as a movie cut short there, like one cut off by a crash, and
    // the failure is returned; before that, the file is deleted and RecordingError::writerFailed
    // thrown.
    std::optional<QString> finish();
    // The first failure to encode or write a picture so far; empty while there is none. Safe to
    // call while pictures are appended.
    QString failure() const;
    // Stops writing and deletes the file this writer created, nothing else.
    void cancel();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qv
