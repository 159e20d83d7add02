#pragma once

#include "Error.h"
#include "RecognizedLine.h"

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

namespace qv {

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
    // Lets go of its language models; one that remembers readings keeps them, to answer a picture
    // read before without the models. By default, all it keeps goes (releaseMemory()).
    virtual void releaseModels() const { releaseMemory(); }

    // The recogniser of this platform.
    static std::shared_ptr<const TextRecognizer> platformDefault();
};

} // namespace qv
