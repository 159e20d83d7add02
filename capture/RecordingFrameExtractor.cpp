#include "RecordingFrameExtractor.h"

#include "ImagePNG.h"
#include "linux/MovieFrameReader.h"

#include <QFileInfo>

#include <cmath>
#include <optional>

namespace qv {

QString RecordingFrameExtractor::ExtractionError::errorDescription() const
{
    switch (m_kind) {
    case Kind::missingRecording:
        return QStringLiteral("Recording file is missing.");
    case Kind::invalidDuration:
        return QStringLiteral("Recording duration is invalid.");
    case Kind::invalidTime:
        return QStringLiteral("The requested recording time is invalid.");
    case Kind::noDecodableFrame:
        return QStringLiteral("No video frame could be decoded at this time.");
    case Kind::encodingFailed:
        break;
    }
    return QStringLiteral("The decoded video frame could not be encoded as PNG.");
}

ExtractedRecordingFrame RecordingFrameExtractor::extract(const QString& moviePath, double time) const
{
    if (!QFileInfo::exists(moviePath))
        throw ExtractionError(ExtractionError::Kind::missingRecording);
    if (!std::isfinite(time) || time < 0)
        throw ExtractionError(ExtractionError::Kind::invalidTime);
    MovieFrameReader reader(moviePath);
    const double duration = reader.duration();
    if (!std::isfinite(duration) || !(duration > 0))
        throw ExtractionError(ExtractionError::Kind::invalidDuration);
    // A time at or beyond the end asks for the last 1/600 s before it.
    const double requested = std::min(std::abs(time), std::max(0.0, duration - 1.0 / 600));
    std::optional<ExtractedRecordingFrame> result;
    reader.read({requested}, std::nullopt, [&](const MovieFrameReader::Frame& frame) {
        // A frame that cannot be encoded counts as not decoded.
        if (auto png = imagePNG(frame.image))
            result = ExtractedRecordingFrame{std::move(*png), frame.actualTime, frame.image.size()};
    });
    if (!result)
        throw ExtractionError(ExtractionError::Kind::noDecodableFrame);
    return std::move(*result);
}

} // namespace qv
