#pragma once

#include "Error.h"
#include "TextRecognizer.h"

#include <QByteArray>
#include <QFuture>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

namespace qv {

// Proposes the regions of a screenshot to hide. Its text is read on this machine and each line
// checked with SensitiveTextRules; the word boxes a match covers are padded (recognition may
// misspell a token, but its word box is sound). The caller's secure-field frames join them, and
// rectangles that touch or nearly do are merged, so the author reviews a few marks rather than
// slivers. Regions are in the pixels of the decoded image, origin top left. A plain value:
// recognition runs on one background thread, and the caller waits on the returned future.
class SensitiveContentDetector {
public:
    class DetectionError : public Error {
    public:
        enum class Kind { invalidImage };

        explicit DetectionError(Kind kind) : m_kind(kind) {}

        Kind kind() const { return m_kind; }
        QString errorDescription() const override;
        bool operator==(const DetectionError& other) const { return m_kind == other.m_kind; }

    private:
        Kind m_kind;
    };

    static constexpr double horizontalPadding = 6;
    static constexpr double verticalPadding = 4;
    static constexpr double mergeDistance = 8;

    // With the platform's text recognition.
    SensitiveContentDetector();
    explicit SensitiveContentDetector(std::shared_ptr<const TextRecognizer> recognizer);

    // The merged regions for encoded image data (any format the image readers know). The future
    // throws DetectionError for data that is no image, TextRecognitionError when recognition fails.
    QFuture<std::vector<QRectF>> detect(QByteArray imageData, std::vector<QRectF> secureRegions) const;
    // The same for an image file, read on the background thread; a read failure is a FileError.
    QFuture<std::vector<QRectF>> detectInFile(QString path, std::vector<QRectF> secureRegions) const;
    // Once the detections asked for so far are done, the recogniser lets go of its language models
    // and the process hands its free memory back; the next detection loads them again.
    void releaseMemory() const;
    // Once the detections asked for so far are done, the recogniser lets go of its language models
    // but keeps what it read; the memory stays with the process for the work that follows.
    void releaseModels() const;

private:
    std::vector<QRectF> detectSynchronously(const QByteArray& imageData,
                                            const std::vector<QRectF>& secureRegions) const;

    std::shared_ptr<const TextRecognizer> m_recognizer;
};

} // namespace qv
