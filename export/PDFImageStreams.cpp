#include "PDFImageStreams.h"

#include <QColor>
#include <QImage>
#include <QRegularExpression>

namespace qv {

namespace {

// One entry of a cross-reference table: ten digits of offset, the generation, "n" or "f", and an
// end of line of two characters.
constexpr qsizetype xrefEntrySize = 20;

} // namespace

QImage PDFImageStreams::standIn()
{
    // A new image each time: the writer embeds an image it has seen before only once.
    QImage image(1, 1, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 0));
    return image;
}

bool PDFImageStreams::replace(const QByteArray& document, qsizetype start, qsizetype end, QSize pixels,
                              QByteArray deflated)
{
    if (start < 0 || end > document.size() || start >= end || pixels.isEmpty()
        || (!m_replacements.empty() && start < m_replacements.back().end))
        return false;
    const QByteArray written = document.sliced(start, end - start);
    static const QRegularExpression head(QStringLiteral("^(\\d+) 0 obj\\n<<\\n(/Type /XObject\\n/Subtype /Image\\n)"
                                                        "/Width 1\\n/Height 1\\n([^>]*)>>\\nstream\\n"));
    static const QRegularExpression lengthObject(QStringLiteral("\\n(\\d+) 0 obj\\n\\d+\\nendobj\\n$"));
    const QString text = QString::fromLatin1(written);
    const QRegularExpressionMatch headMatch = head.match(text);
    const QRegularExpressionMatch lengthMatch = lengthObject.match(text);
    if (!headMatch.hasMatch() || !lengthMatch.hasMatch())
        return false;
    const QString rest = headMatch.captured(3);
    const QString length = lengthMatch.captured(1);
    if (!rest.contains(QStringLiteral("/BitsPerComponent 8\n")) || !rest.contains(QStringLiteral("/ColorSpace /DeviceRGB\n"))
        || !rest.contains(QStringLiteral("/Filter /FlateDecode\n"))
        || !rest.contains(QStringLiteral("/Length %1 0 R\n").arg(length)) || rest.contains(QStringLiteral("Mask")))
        return false;

    Replacement replacement;
    replacement.start = start;
    replacement.end = end;
    replacement.lengthObjectStart = start + lengthMatch.capturedStart() + 1;
    replacement.head = (headMatch.captured(1) + QStringLiteral(" 0 obj\n<<\n") + headMatch.captured(2)
                        + QStringLiteral("/Width %1\n/Height %2\n").arg(pixels.width()).arg(pixels.height()) + rest
                        + QStringLiteral(">>\nstream\n"))
                           .toLatin1();
    replacement.tail = "\nendstream\nendobj\n" + length.toLatin1() + " 0 obj\n" + QByteArray::number(deflated.size())
        + "\nendobj\n";
    replacement.deflated = std::move(deflated);
    m_replacements.push_back(std::move(replacement));
    return true;
}

QByteArray PDFImageStreams::apply(const QByteArray& document)
{
    if (m_replacements.empty())
        return document;
    // The table that ends the document, and the offset that names it.
    const qsizetype xref = document.lastIndexOf("\nxref\n0 ") + 1;
    if (xref <= m_replacements.back().end)
        return {};
    const qsizetype countEnd = document.indexOf('\n', xref + 7);
    if (countEnd < 0)
        return {};
    bool counted = false;
    const qsizetype count = document.sliced(xref + 7, countEnd - xref - 7).toLongLong(&counted);
    const qsizetype entries = countEnd + 1;
    const qsizetype entriesEnd = entries + count * xrefEntrySize;
    if (!counted || count <= 0 || entriesEnd > document.size())
        return {};
    const qsizetype startxref = document.indexOf("startxref\n", entriesEnd);
    if (startxref < 0)
        return {};
    const qsizetype numberStart = startxref + 10;
    const qsizetype numberEnd = document.indexOf('\n', numberStart);
    if (numberEnd < 0 || document.sliced(numberStart, numberEnd - numberStart).toLongLong() != xref)
        return {};

    qsizetype size = document.size();
    for (const Replacement& replacement : m_replacements)
        size += replacement.head.size() + replacement.deflated.size() + replacement.tail.size()
            - (replacement.end - replacement.start);
    QByteArray result;
    result.reserve(size + 16);

    struct Placed {
        qsizetype start;
        qsizetype end;
        qsizetype lengthObjectStart;
        qsizetype newStart;
        qsizetype newLengthObjectStart;
        qsizetype newEnd;
    };
    std::vector<Placed> placed;
    placed.reserve(m_replacements.size());
    qsizetype copied = 0;
    for (Replacement& replacement : m_replacements) {
        result.append(document.constData() + copied, replacement.start - copied);
        const qsizetype newStart = result.size();
        result.append(replacement.head);
        result.append(replacement.deflated);
        replacement.deflated = {}; // given back as the document grows
        const qsizetype newLengthObjectStart = result.size() + replacement.tail.indexOf("endobj\n") + 7;
        result.append(replacement.tail);
        placed.push_back({replacement.start, replacement.end, replacement.lengthObjectStart, newStart,
                          newLengthObjectStart, result.size()});
        copied = replacement.end;
    }
    m_replacements.clear();

    // Where an object that began at `offset` of the written document begins now; -1 for an offset
    // inside a stand-in that began no object of it.
    const auto moved = [&placed](qsizetype offset) -> qsizetype {
        qsizetype shift = 0;
        for (const Placed& replacement : placed) {
            if (offset < replacement.start)
                break;
            if (offset == replacement.start)
                return replacement.newStart;
            if (offset == replacement.lengthObjectStart)
                return replacement.newLengthObjectStart;
            if (offset < replacement.end)
                return -1;
            shift = replacement.newEnd - replacement.end;
        }
        return offset + shift;
    };

    result.append(document.constData() + copied, entries - copied);
    const qsizetype newXref = moved(xref);
    for (qsizetype entry = entries; entry < entriesEnd; entry += xrefEntrySize) {
        QByteArray line = document.sliced(entry, xrefEntrySize);
        if (line.at(17) == 'n') {
            bool ok = false;
            const qsizetype offset = moved(line.first(10).toLongLong(&ok));
            if (!ok || offset < 0)
                return {};
            line.replace(0, 10, QByteArray::number(offset).rightJustified(10, '0'));
            if (line.size() != xrefEntrySize)
                return {};
        }
        result.append(line);
    }
    result.append(document.constData() + entriesEnd, numberStart - entriesEnd);
    result.append(QByteArray::number(newXref));
    result.append(document.constData() + numberEnd, document.size() - numberEnd);
    return result;
}

} // namespace qv
