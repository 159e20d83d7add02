#pragma once

#include "Error.h"

#include <QString>

namespace qv {

// Why a screen recording could not start or finish.
class RecordingError : public Error {
public:
    enum class Kind { writerFailed, noDisplay, noWindow, cannotAddWriterInput, noFrames };

    static RecordingError writerFailed(QString message); // the platform's message, else "Unknown error"
    static RecordingError noDisplay();
    static RecordingError noWindow();
    static RecordingError cannotAddWriterInput(); // the video encoder is unavailable
    static RecordingError noFrames();

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }
    // The text of "recording.error.writer" (with the message), ".noDisplay", ".noWindow",
    // ".encoder" or ".noFrames".
    QString errorDescription() const override;

private:
    RecordingError(Kind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    Kind m_kind;
    QString m_message;
};

} // namespace qv
