#include "RecordingError.h"

#include "QVLocalized.h"

namespace qv {

RecordingError RecordingError::writerFailed(QString message)
{
    return RecordingError(Kind::writerFailed, message.isEmpty() ? QStringLiteral("Unknown error") : std::move(message));
}

RecordingError RecordingError::noDisplay()
{
    return RecordingError(Kind::noDisplay, {});
}

RecordingError RecordingError::noWindow()
{
    return RecordingError(Kind::noWindow, {});
}

RecordingError RecordingError::cannotAddWriterInput()
{
    return RecordingError(Kind::cannotAddWriterInput, {});
}

RecordingError RecordingError::noFrames()
{
    return RecordingError(Kind::noFrames, {});
}

QString RecordingError::errorDescription() const
{
    switch (m_kind) {
    case Kind::writerFailed:
        return QVLocalized("recording.error.writer", m_message);
    case Kind::noDisplay:
        return QVLocalized("recording.error.noDisplay");
    case Kind::noWindow:
        return QVLocalized("recording.error.noWindow");
    case Kind::cannotAddWriterInput:
        return QVLocalized("recording.error.encoder");
    case Kind::noFrames:
        break;
    }
    return QVLocalized("recording.error.noFrames");
}

} // namespace qv
