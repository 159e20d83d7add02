#include "SensitiveContentDetector.h"

#include "FileSystem.h"
#include "ImageDecoding.h"
#include "ProcessMemory.h"
#include "QVLocalized.h"
#include "RectMath.h"
#include "SensitiveTextRules.h"

#include <QCoreApplication>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <optional>

namespace qv {

namespace {

// Far above any picture the decoder accepts; a larger file is not read.
constexpr qsizetype kMaximumImageFileBytes = 512 * 1024 * 1024;

// One background thread of low priority: recognition is heavy, and the engine reads one image at a
// time anyway.
struct RecognitionPool : QThreadPool {
    RecognitionPool()
    {
        setMaxThreadCount(1);
        setThreadPriority(QThread::LowPriority);
    }
};

// Shared by every kind of detection, so that there is one such thread in the process. A recognition
// still running when the program ends is waited for while the application object goes, before the
// recognition engine's own static data is destroyed under it; recognitions not yet begun are dropped.
QThreadPool& recognitionPool()
{
    static RecognitionPool pool;
    static const bool drainedAtExit = [] {
        qAddPostRoutine([] {
            recognitionPool().clear();
            recognitionPool().waitForDone();
        });
        return true;
    }();
    Q_UNUSED(drainedAtExit);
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

// Runs the work on the recognition thread. The promise is fulfilled by hand rather than through
// QtConcurrent, so that a caller waiting on the future never runs the work on its own thread, and the
// future rethrows the error itself rather than a wrapper around it.
template <class Work>
QFuture<std::vector<QRectF>> runInBackground(Work work)
{
    auto promise = std::make_shared<QPromise<std::vector<QRectF>>>();
    QFuture<std::vector<QRectF>> future = promise->future();
    promise->start();
    recognitionPool().start([promise, work = std::move(work)] {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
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
    return runInBackground(
        [detector = *this, imageData = std::move(imageData), secureRegions = std::move(secureRegions)] {
            return detector.detectSynchronously(imageData, secureRegions);
        });
}

QFuture<std::vector<QRectF>> SensitiveContentDetector::detectInFile(QString path,
                                                                     std::vector<QRectF> secureRegions) const
{
    return runInBackground([detector = *this, path = std::move(path), secureRegions = std::move(secureRegions)] {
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

std::vector<QRectF> SensitiveContentDetector::detectSynchronously(const QByteArray& imageData,
                                                                  const std::vector<QRectF>& secureRegions) const
{
    const std::optional<QImage> image = ImageDecoding::decodeImage(imageData);
    if (!image)
        throw DetectionError(DetectionError::Kind::invalidImage);

    std::vector<QRectF> regions = secureRegions;
    for (const RecognizedLine& line : m_recognizer->recognize(*image)) {
        for (const SensitiveTextRules::TextRange& range : SensitiveTextRules::ranges(line.text)) {
            if (const std::optional<QRectF> box = boxOf(line, range))
                regions.push_back(
                    box->adjusted(-horizontalPadding, -verticalPadding, horizontalPadding, verticalPadding));
        }
    }
    return merging(regions, image->size());
}

} // namespace qv
