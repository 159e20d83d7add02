#pragma once

#include "Error.h"

#include <QByteArray>
#include <QSize>
#include <QString>

namespace qv {

// One frame read back from a recording.
struct ExtractedRecordingFrame {
    QByteArray pngData;
    double actualTime = 0; // seconds from the movie's start of the frame decoded
    QSize pixelSize;

    bool operator==(const ExtractedRecordingFrame&) const = default;
};

// Reads single frames out of a recording, for the edits made from its playback. Stateless: each
// call opens the movie on its own, so several may run at once on any threads.
class RecordingFrameExtractor {
public:
    // Described by fixed English sentences, not by localisation keys.
    class ExtractionError : public Error {
    public:
        enum class Kind { missingRecording, invalidDuration, invalidTime, noDecodableFrame, encodingFailed };

        explicit ExtractionError(Kind kind) : m_kind(kind) {}
        Kind kind() const { return m_kind; }
        QString errorDescription() const override;
        bool operator==(const ExtractionError& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    // The frame on screen at `time` (seconds); a time at or beyond the end gives the last frame. Checks in this order: the file exists (missingRecording), the time is finite and
    // not negative (-0 counts as 0; invalidTime), the movie opens (MovieReadError), its duration
    // is finite and positive (invalidDuration); a frame that cannot be decoded or encoded gives
    // noDecodableFrame.
    ExtractedRecordingFrame extract(const QString& moviePath, double time) const;
};

} // namespace qv
