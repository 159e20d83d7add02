#pragma once

#include "Error.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

namespace qv {

// One line of text read from an image: its text as the recogniser spells it, and where each word
// of it lies. Word boxes are in the image's pixels, origin top left.
struct RecognizedLine {
    struct Word {
        qsizetype start = 0; // UTF-16 offset of the word in `text`
        qsizetype length = 0;
        QRectF box;

        bool operator==(const Word&) const = default;
    };

    QString text;
    std::vector<Word> words;

    // Around all its words; empty without words.
    QRectF box() const;

    bool operator==(const RecognizedLine&) const = default;
};

// The text recognition itself could not run (for example the language data is missing).
class TextRecognitionError : public Error {
public:
    explicit TextRecognitionError(QString reason) : m_reason(std::move(reason)) {}

    // The engine's own English account, for developers.
    const QString& reason() const { return m_reason; }
    QString errorDescription() const override;

private:
    QString m_reason;
};

// On-device text recognition, without dictionary correction. Implementations may be used from any
// thread at once.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;

    // The lines of text in the image, in reading order; throws TextRecognitionError.
    virtual std::vector<RecognizedLine> recognize(const QImage& image) const = 0;
    // Lets go of what it keeps between recognitions (language models); the next one loads them again.
    virtual void releaseMemory() const {}

    // The recogniser of this platform.
    static std::shared_ptr<const TextRecognizer> platformDefault();
};

} // namespace qv
