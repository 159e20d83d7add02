#include "SensitiveContentDetector.h"

#include "BackgroundThreadPool.h"
#include "DarkTextOnLight.h"
#include "FileSystem.h"
#include "ImageDecoding.h"
#include "ProcessMemory.h"
#include "QVLocalized.h"
#include "RectMath.h"
#include "SensitiveTextRules.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace qv {

namespace {

// Far above any picture the decoder accepts; a larger file is not read.
constexpr qsizetype kMaximumImageFileBytes = 512 * 1024 * 1024;

// One background thread: recognition is heavy, and the engine reads one image at a time anyway.
// Shared by every kind of detection, so that there is one such thread in the process.
BackgroundThreadPool& recognitionPool()
{
    static BackgroundThreadPool pool(1);
    return pool;
}

// The union of the boxes of the words the range covers; none when it covers no word.
std::optional<QRectF> boxOf(const RecognizedLine& line, const SensitiveTextRules::TextRange& range)
{
    std::optional<QRectF> box;
    for (const RecognizedLine::Word& word : line.words) {
        if (!range.overlaps({word.start, word.length}) || word.box.isEmpty())
            continue;
        box = box ? box->united(word.box) : word.box;
    }
    return box;
}

// Each rectangle clipped to the image joins the first kept one it meets, or comes within the merge
// distance of; otherwise it is kept on its own. Kept rectangles are not compared again after a join.
std::vector<QRectF> merging(const std::vector<QRectF>& rects, QSizeF imageSize)
{
    const QRectF bounds(QPointF(0, 0), imageSize);
    const double grow = SensitiveContentDetector::mergeDistance;
    std::vector<QRectF> merged;
    for (const QRectF& rect : rects) {
        if (!RectMath::isFinite(rect))
            continue;
        const QRectF clipped = rect.normalized().intersected(bounds);
        if (clipped.width() <= 0 || clipped.height() <= 0)
            continue;
        const auto near = std::find_if(merged.begin(), merged.end(), [&](const QRectF& kept) {
            return kept.adjusted(-grow, -grow, grow, grow).intersects(clipped);
        });
        if (near != merged.end())
            *near = near->united(clipped);
        else
            merged.push_back(clipped);
    }
    return merged;
}

} // namespace

QString SensitiveContentDetector::DetectionError::errorDescription() const
{
    return QVLocalized(QStringLiteral("privacy.error.invalidImage"));
}

SensitiveContentDetector::SensitiveContentDetector()
    : SensitiveContentDetector(TextRecognizer::platformDefault())
{
}

SensitiveContentDetector::SensitiveContentDetector(std::shared_ptr<const TextRecognizer> recognizer)
    : m_recognizer(std::move(recognizer))
{
}

QFuture<std::vector<QRectF>> SensitiveContentDetector::detect(QByteArray imageData,
                                                               std::vector<QRectF> secureRegions) const
{
    return recognitionPool().run(
        [detector = *this, imageData = std::move(imageData), secureRegions = std::move(secureRegions)] {
            return detector.detectSynchronously(imageData, secureRegions);
        });
}

QFuture<std::vector<QRectF>> SensitiveContentDetector::detectInFile(QString path,
                                                                     std::vector<QRectF> secureRegions) const
{
    return recognitionPool().run([detector = *this, path = std::move(path), secureRegions = std::move(secureRegions)] {
        return detector.detectSynchronously(FileSystem::readFile(path, kMaximumImageFileBytes), secureRegions);
    });
}

void SensitiveContentDetector::releaseMemory() const
{
    recognitionPool().start([recognizer = m_recognizer] {
        recognizer->releaseMemory();
        ProcessMemory::returnFreeMemory();
    });
}

void SensitiveContentDetector::releaseModels() const
{
    recognitionPool().start([recognizer = m_recognizer] { recognizer->releaseModels(); });
}

std::vector<QRectF> SensitiveContentDetector::detectSynchronously(const QByteArray& imageData,
                                                                  const std::vector<QRectF>& secureRegions) const
{
    std::optional<QImage> image = ImageDecoding::decodeImage(imageData);
    if (!image)
        throw DetectionError(DetectionError::Kind::invalidImage);
    const QSize size = image->size();
    // Text is read in grey levels, dark on light: the colour picture is let go before the engine reads.
    const QImage grey =
        darkTextOnLight(std::exchange(*image, QImage()).convertToFormat(QImage::Format_Grayscale8));

    std::vector<QRectF> regions = secureRegions;
    for (const RecognizedLine& line : m_recognizer->recognize(grey)) {
        for (const SensitiveTextRules::TextRange& range : SensitiveTextRules::ranges(line.text)) {
            if (const std::optional<QRectF> box = boxOf(line, range))
                regions.push_back(
                    box->adjusted(-horizontalPadding, -verticalPadding, horizontalPadding, verticalPadding));
        }
    }
    return merging(regions, size);
}

} // namespace qv
