#include "CaptureStartError.h"

#include "ByteCountText.h"
#include "QVLocalized.h"

namespace qv {

CaptureStartError CaptureStartError::insufficientStorage(std::int64_t availableBytes, std::int64_t estimatedVideoBytes,
                                                         std::int64_t requiredBytes)
{
    CaptureStartError error(Kind::insufficientStorage);
    error.m_availableBytes = availableBytes;
    error.m_estimatedVideoBytes = estimatedVideoBytes;
    error.m_requiredBytes = requiredBytes;
    return error;
}

CaptureStartError CaptureStartError::videoRecordingFailed(QString reason)
{
    CaptureStartError error(Kind::videoRecordingFailed);
    error.m_reason = std::move(reason);
    return error;
}

CaptureStartError CaptureStartError::screenRecordingDenied()
{
    return CaptureStartError(Kind::screenRecordingDenied);
}

QString CaptureStartError::errorDescription() const
{
    switch (m_kind) {
    case Kind::insufficientStorage:
        return QVLocalized("capture.error.insufficientStorage", fileSizeText(m_availableBytes),
                           fileSizeText(m_estimatedVideoBytes), fileSizeText(m_requiredBytes));
    case Kind::videoRecordingFailed:
        return QVLocalized("capture.error.videoStart", m_reason);
    case Kind::screenRecordingDenied:
        break;
    }
    return QVLocalized("capture.error.screenRecordingDenied");
}

} // namespace qv
