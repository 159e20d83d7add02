#include "SensitiveTextPass.h"

namespace qv {

SensitiveTextPass::SensitiveTextPass(SensitiveContentDetector detector) : m_detector(std::move(detector)) {}

std::vector<QRectF> SensitiveTextPass::regions(const QByteArray& imageData) const
{
    QFuture<std::vector<QRectF>> reading = m_detector.detect(imageData, {});
    reading.waitForFinished(); // throws what the recognition threw
    if (reading.resultCount() == 0)
        throw TextRecognitionError(QStringLiteral("The recognition was stopped before it read the picture"));
    return reading.result();
}

} // namespace qv
