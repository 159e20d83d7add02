#pragma once

#include "TextRecognizer.h"

#include <QByteArray>
#include <QHash>

#include <memory>
#include <mutex>

namespace qv {

// Remembers what another recogniser read, by a digest of the pictures' pixels, so that a screenshot
// read for a cloud request during a capture, for the redaction proposals after it and for the final
// request is read once. Forgets everything when told to release memory (the end of the work after a
// capture) and when it holds `capacity` pictures; told to release the models only, it keeps what it
// read while the recogniser it wraps lets go of all it holds. Failures are not remembered.
class RememberingTextRecognizer : public TextRecognizer {
public:
    static constexpr qsizetype capacity = 256;

    explicit RememberingTextRecognizer(std::shared_ptr<const TextRecognizer> recognizer);

    std::vector<RecognizedLine> recognize(const QImage& image) const override;
    void releaseMemory() const override;
    void releaseModels() const override;

private:
    std::shared_ptr<const TextRecognizer> m_recognizer;
    mutable std::mutex m_mutex;
    mutable QHash<QByteArray, std::vector<RecognizedLine>> m_read; // guarded by the mutex
};

} // namespace qv
