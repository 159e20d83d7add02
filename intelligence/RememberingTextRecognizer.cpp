#include "RememberingTextRecognizer.h"

#include <QCryptographicHash>

namespace qv {

namespace {

QByteArray digestOf(const QImage& image)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int shape[] = {image.width(), image.height(), int(image.format())};
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(shape), sizeof shape));
    for (int y = 0; y < image.height(); ++y)
        hash.addData(QByteArrayView(reinterpret_cast<const char*>(image.constScanLine(y)),
                                    (image.width() * image.depth() + 7) / 8));
    return hash.result();
}

} // namespace

RememberingTextRecognizer::RememberingTextRecognizer(std::shared_ptr<const TextRecognizer> recognizer)
    : m_recognizer(std::move(recognizer))
{
}

std::vector<RecognizedLine> RememberingTextRecognizer::recognize(const QImage& image) const
{
    const QByteArray digest = digestOf(image);
    {
        const std::lock_guard lock(m_mutex);
        if (const auto known = m_read.constFind(digest); known != m_read.cend())
            return *known;
    }
    std::vector<RecognizedLine> lines = m_recognizer->recognize(image);
    const std::lock_guard lock(m_mutex);
    if (m_read.size() >= capacity)
        m_read.clear();
    m_read.insert(digest, lines);
    return lines;
}

void RememberingTextRecognizer::releaseModels() const
{
    m_recognizer->releaseMemory();
}

void RememberingTextRecognizer::releaseMemory() const
{
    {
        const std::lock_guard lock(m_mutex);
        m_read.clear();
    }
    m_recognizer->releaseMemory();
}

} // namespace qv
