#include "SensitiveTextPass.h"

#include <QCryptographicHash>
#include <QHash>

#include <mutex>

namespace qv {

namespace {

// Far more screenshots than four samples of one guide; the memory is dropped whole once full.
constexpr qsizetype kRememberedPictures = 256;

} // namespace

struct SensitiveTextPass::Memory {
    std::mutex mutex;
    QHash<QByteArray, std::vector<QRectF>> regions; // by the SHA-256 of the picture's bytes
};

SensitiveTextPass::SensitiveTextPass() : SensitiveTextPass(SensitiveContentDetector()) {}

SensitiveTextPass::SensitiveTextPass(SensitiveContentDetector detector)
    : m_detector(std::move(detector)), m_memory(std::make_shared<Memory>())
{
}

std::vector<QRectF> SensitiveTextPass::regions(const QByteArray& imageData) const
{
    const QByteArray digest = QCryptographicHash::hash(imageData, QCryptographicHash::Sha256);
    {
        const std::lock_guard lock(m_memory->mutex);
        if (const auto known = m_memory->regions.constFind(digest); known != m_memory->regions.cend())
            return *known;
    }
    QFuture<std::vector<QRectF>> reading = m_detector.detect(imageData, {});
    reading.waitForFinished(); // throws what the recognition threw
    if (reading.resultCount() == 0)
        throw TextRecognitionError(QStringLiteral("The recognition was stopped before it read the picture"));
    std::vector<QRectF> found = reading.result();
    const std::lock_guard lock(m_memory->mutex);
    if (m_memory->regions.size() >= kRememberedPictures)
        m_memory->regions.clear();
    m_memory->regions.insert(digest, found);
    return found;
}

} // namespace qv
