#pragma once

#include "Error.h"

#include <QString>

#include <cstdint>

namespace qv {

// Why a capture did not start (besides the errors of the session store, passed on unchanged).
class CaptureStartError : public Error {
public:
    enum class Kind { insufficientStorage, videoRecordingFailed, screenRecordingDenied };

    static CaptureStartError insufficientStorage(std::int64_t availableBytes, std::int64_t estimatedVideoBytes,
                                                 std::int64_t requiredBytes);
    static CaptureStartError videoRecordingFailed(QString reason);
    static CaptureStartError screenRecordingDenied();

    Kind kind() const { return m_kind; }
    std::int64_t availableBytes() const { return m_availableBytes; }
    std::int64_t estimatedVideoBytes() const { return m_estimatedVideoBytes; }
    std::int64_t requiredBytes() const { return m_requiredBytes; }
    const QString& reason() const { return m_reason; }

    // "capture.error.insufficientStorage" with the three sizes, "capture.error.videoStart" with the
    // reason, or "capture.error.screenRecordingDenied".
    QString errorDescription() const override;

private:
    explicit CaptureStartError(Kind kind) : m_kind(kind) {}

    Kind m_kind;
    std::int64_t m_availableBytes = 0;
    std::int64_t m_estimatedVideoBytes = 0;
    std::int64_t m_requiredBytes = 0;
    QString m_reason;
};

} // namespace qv
