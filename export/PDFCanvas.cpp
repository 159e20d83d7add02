#include "PDFCanvas.h"

#include "ExportError.h"
#include "LineBreaks.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPen>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>
#include <memory>

#include <zlib.h>

namespace qv {

namespace {

// The fonts the program installs, so that a document looks the same on every machine: DejaVu Sans
// for Latin text with a real bold; WenQuanYi Micro Hei for Chinese and kana and IPAGothic for the
// Japanese ideographs it lacks. Both map every ideograph back to itself when text is extracted,
// which some CJK fonts do not.
const QStringList& fontFamilies()
{
    static const QStringList families{QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei"),
                                      QStringLiteral("IPAGothic")};
    return families;
}

QFont fontFor(const PDFTextStyle& style)
{
    QFont font;
    font.setFamilies(fontFamilies());
    font.setPointSizeF(style.size); // points are device units here: the writer runs at 72 dots an inch
    font.setWeight(style.weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    if (style.kerning != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, style.kerning);
    return font;
}

// Wide enough for any line, well within what the text engine's fixed-point numbers hold.
constexpr double unboundedWidth = 1e6;

// Whole points, without letting the rounding errors of a sum of line heights add a point.
double roundedUp(double value)
{
    return std::ceil(value - 1e-6);
}

// Qt looks for the end of a word before it breaks one too long for its line, again on every line,
// which takes time growing with the square of the word's length. No line holds a word of a thousand
// characters whole, so a text with one is broken anywhere, in time growing with its length.
constexpr qsizetype longestWord = 1000;

QTextOption::WrapMode wrapMode(const QString& text)
{
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    qsizetype previous = 0;
    for (qsizetype next = breaks.toNextBoundary(); next != -1; next = breaks.toNextBoundary()) {
        if (next - previous > longestWord)
            return QTextOption::WrapAnywhere;
        previous = next;
    }
    return QTextOption::WrapAtWordBoundaryOrAnywhere;
}

struct LaidOutText {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

// Lines are laid out down to `depth` below the top edge and no further: what lies deeper is off the
// page wherever the text starts, and the height reached already tells every caller that the text
// does not fit.
LaidOutText layOut(QStringView text, const PDFTextStyle& style, double width, double depth, const QPaintDevice* device)
{
    const QString lines = withLineSeparators(text);
    LaidOutText result{std::make_unique<QTextLayout>(lines, fontFor(style), device), 0};
    QTextOption option(style.alignment);
    option.setWrapMode(wrapMode(lines));
    option.setUseDesignMetrics(true);
    result.layout->setTextOption(option);
    result.layout->beginLayout();
    double y = 0;
    for (QTextLine line = result.layout->createLine(); line.isValid(); line = result.layout->createLine()) {
        line.setLineWidth(width);
        line.setLeadingIncluded(true);
        // A taller line keeps its glyphs at the bottom: the extra space goes above them.
        const double natural = line.height();
        const double slot = natural * style.lineHeightMultiple;
        line.setPosition(QPointF(0, y + slot - natural));
        y += slot;
        if (y > depth)
            break;
    }
    result.layout->endLayout();
    result.height = roundedUp(y);
    return result;
}

QByteArray mediaBox(double width, double height)
{
    return "/MediaBox [0 0 " + QByteArray::number(width, 'f', 6) + ' ' + QByteArray::number(height, 'f', 6) + ']';
}

// Qt writes page boxes in whole points, and A4 is 595.28 x 841.89. The exact numbers take the place
// of the rounded ones in the finished file with as many bytes, so every offset the file records
// stays right. The drawing already measures from the bottom edge, which both boxes share.
void setExactMediaBoxes(QByteArray& pdf, QSize written, QSizeF exact)
{
    const QByteArray rounded = mediaBox(written.width(), written.height());
    const QByteArray precise = mediaBox(exact.width(), exact.height());
    if (rounded != precise && rounded.size() == precise.size())
        pdf.replace(rounded, precise);
}

// The document's bytes in memory, each piece the writer writes passing `writerOutput` first.
class WriterBuffer final : public QBuffer {
public:
    WriterBuffer(QByteArray* bytes, PDFCanvas::WriterOutput writerOutput)
        : QBuffer(bytes), m_writerOutput(std::move(writerOutput))
    {
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        if (!m_writerOutput)
            return QBuffer::writeData(data, length);
        QByteArray written(data, qsizetype(length));
        m_writerOutput(written);
        // The writer counts the bytes it gave to know where its objects begin.
        if (written.size() != length)
            return -1;
        return QBuffer::writeData(written.constData(), written.size());
    }

private:
    PDFCanvas::WriterOutput m_writerOutput;
};

// A picture's pixels back from the rows drawPicture() is given; a null image when they do not
// inflate to exactly that many.
QImage inflated(QSize pixels, const QByteArray& deflated)
{
    const qsizetype rowBytes = qsizetype(pixels.width()) * 3;
    QByteArray rows(rowBytes * pixels.height(), Qt::Uninitialized);
    uLongf length = uLongf(rows.size());
    if (rows.isEmpty()
        || uncompress(reinterpret_cast<Bytef*>(rows.data()), &length,
                      reinterpret_cast<const Bytef*>(deflated.constData()), uLong(deflated.size())) != Z_OK
        || length != uLongf(rows.size()))
        return {};
    return QImage(reinterpret_cast<const uchar*>(rows.constData()), pixels.width(), pixels.height(), rowBytes,
                  QImage::Format_RGB888)
        .copy();
}

} // namespace

PDFCanvas::PDFCanvas(PaperSize paper, const QString& title, const QString& path, Pictures pictures,
                     WriterOutput writerOutput)
    : m_buffer(std::make_unique<WriterBuffer>(&m_bytes, std::move(writerOutput)))
    , m_writer(m_buffer.get())
    , m_picturePath(pictures)
    , m_geometry(PDFPageGeometry::of(paper))
    , m_path(path)
{
    m_buffer->open(QIODevice::WriteOnly);
    m_writer.setResolution(72);
    const QPageSize pageSize(QSizeF(m_geometry.width, m_geometry.height), QPageSize::Point, QString(),
                             QPageSize::FuzzyMatch);
    m_writer.setPageLayout(QPageLayout(pageSize, QPageLayout::Portrait, QMarginsF(), QPageLayout::Point));
    m_writer.setTitle(title);
    m_writer.setCreator(QStringLiteral("Quillora"));
    if (!m_painter.begin(&m_writer))
        throw ExportError::couldNotCreateContext(path);
}

void PDFCanvas::beginPage()
{
    if (m_pageBegun)
        m_writer.newPage();
    m_pageBegun = true;
    // y upwards from the bottom edge of the page Qt writes (whole points high).
    const double writtenHeight = m_writer.pageLayout().fullRectPoints().height();
    m_painter.setTransform(QTransform(1, 0, 0, -1, 0, writtenHeight));
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.setRenderHint(QPainter::LosslessImageRendering); // screenshots keep their sharp text
}

double PDFCanvas::textHeight(QStringView text, const PDFTextStyle& style, double width) const
{
    return text.isEmpty() ? 0 : layOut(text, style, width, m_geometry.diagonal(), &m_writer).height;
}

double PDFCanvas::drawText(QStringView text, const PDFTextStyle& style, double x, double top, double width)
{
    if (text.isEmpty())
        return 0;
    const LaidOutText laidOut = layOut(text, style, width, m_geometry.diagonal(), &m_writer);
    m_painter.save();
    m_painter.translate(x, top);
    m_painter.scale(1, -1); // text runs downwards from the top edge
    m_painter.setPen(style.color);
    laidOut.layout->draw(&m_painter, QPointF(0, 0));
    m_painter.restore();
    return laidOut.height;
}

double PDFCanvas::singleLineWidth(QStringView text, const PDFTextStyle& style) const
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(withLineSeparators(text), fontFor(style), &m_writer);
    QTextOption option(style.alignment);
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    double width = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(unboundedWidth);
        width = std::max(width, line.naturalTextWidth());
    }
    layout.endLayout();
    return roundedUp(width);
}

void PDFCanvas::fillRect(const QRectF& rect, const QColor& color)
{
    m_painter.fillRect(rect, color);
}

void PDFCanvas::strokeRect(const QRectF& rect, const QColor& color, double lineWidth)
{
    m_painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(rect);
}

void PDFCanvas::strokeLine(QPointF from, QPointF to, const QColor& color, double lineWidth)
{
    m_painter.setPen(QPen(color, lineWidth, Qt::SolidLine, Qt::FlatCap));
    m_painter.drawLine(from, to);
}

void PDFCanvas::drawImage(const QImage& image, const QRectF& rect)
{
    m_painter.save();
    m_painter.translate(rect.x(), rect.y() + rect.height());
    m_painter.scale(1, -1); // pictures are stored top row first
    m_painter.drawImage(QRectF(0, 0, rect.width(), rect.height()), image);
    m_painter.restore();
}

void PDFCanvas::drawPicture(QSize pixels, QByteArray deflated, const QRectF& rect)
{
    if (m_picturePath == Pictures::drawnByWriter) {
        const QImage picture = inflated(pixels, deflated);
        if (picture.isNull())
            throw ExportError::couldNotCreateContext(m_path);
        drawImage(picture, rect);
        return;
    }
    const qsizetype start = m_bytes.size();
    drawImage(PDFImageStreams::standIn(), rect);
    if (!m_pictures.replace(m_bytes, start, m_bytes.size(), pixels, std::move(deflated)))
        throw UnexpectedWriterOutput();
}

void PDFCanvas::transformed(QPointF origin, double degrees, const std::function<void()>& draw)
{
    m_painter.save();
    m_painter.translate(origin);
    m_painter.rotate(degrees); // counter-clockwise, as y grows upwards
    draw();
    m_painter.restore();
}

QByteArray PDFCanvas::finish()
{
    if (!m_painter.end())
        throw ExportError::couldNotCreateContext(m_path);
    m_buffer->close();
    setExactMediaBoxes(m_bytes, m_writer.pageLayout().fullRectPoints().size(),
                       QSizeF(m_geometry.width, m_geometry.height));
    QByteArray document = m_pictures.apply(std::exchange(m_bytes, {}));
    if (document.isEmpty())
        throw UnexpectedWriterOutput();
    return document;
}

} // namespace qv
