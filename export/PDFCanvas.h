#pragma once

#include "PDFImageStreams.h"
#include "PDFPageGeometry.h"
#include "PaperSize.h"

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>

#include <exception>
#include <functional>
#include <memory>

namespace qv {

// How one text of a PDF page is set. Sizes are points; kerning is extra space after every character.
struct PDFTextStyle {
    double size = 12;
    QFont::Weight weight = QFont::Normal;
    QColor color = Qt::black;
    Qt::Alignment alignment = Qt::AlignLeft;
    double lineHeightMultiple = 1.25;
    double kerning = 0;
};

// A PDF document being drawn in memory, in page points with the origin at the bottom-left corner of
// the paper and y growing upwards. Text is real text in embedded fonts (fonts the program installs,
// with Chinese and Japanese characters that read back as the same text), wrapped at word
// boundaries; pictures are embedded losslessly. Used from one thread.
class PDFCanvas {
public:
    // How pictures already compressed (drawPicture) reach the document.
    enum class Pictures {
        // Each takes a one-pixel stand-in's place in the finished file (PDFImageStreams), so that the
        // writer does not compress it again. That needs the writer's bytes laid out as expected:
        // where they are not, drawPicture() or finish() throws UnexpectedWriterOutput.
        ownStreams,
        // The writer embeds each picture itself, from its pixels: slower, but whatever its layout.
        drawnByWriter,
    };
    struct UnexpectedWriterOutput : std::exception {
        const char* what() const noexcept override { return "the PDF writer's output is not laid out as expected"; }
    };
    // Sees every piece the writer writes, as it is written, and may change it without changing its
    // length. None in the program; tests lay the writer's bytes out as another writer would.
    using WriterOutput = std::function<void(QByteArray& written)>;

    // A document with its first page ready to draw on; `path` only names the document in the error
    // (ExportError::couldNotCreateContext) thrown when drawing cannot begin.
    PDFCanvas(PaperSize paper, const QString& title, const QString& path, Pictures pictures = Pictures::ownStreams,
              WriterOutput writerOutput = {});
    PDFCanvas(const PDFCanvas&) = delete;
    PDFCanvas& operator=(const PDFCanvas&) = delete;

    const PDFPageGeometry& geometry() const { return m_geometry; }

    // Starts the next page; the first call takes the page the document starts with.
    void beginPage();

    // The height `text` takes set at `width`: its wrapped lines, each as high as its fonts' line
    // height times the style's multiple, rounded up to a whole point. 0 for an empty text. Lines
    // that would start further below the top than the page's diagonal, and so off the page, are
    // left out: a taller text counts as just over that high.
    double textHeight(QStringView text, const PDFTextStyle& style, double width) const;
    // Sets `text` in the box `width` wide whose top edge is at `top`; returns textHeight().
    double drawText(QStringView text, const PDFTextStyle& style, double x, double top, double width);
    // The width of `text` laid out as one line, rounded up to a whole point; 0 for an empty text.
    double singleLineWidth(QStringView text, const PDFTextStyle& style) const;

    void fillRect(const QRectF& rect, const QColor& color);
    void strokeRect(const QRectF& rect, const QColor& color, double lineWidth);
    void strokeLine(QPointF from, QPointF to, const QColor& color, double lineWidth);
    void drawImage(const QImage& image, const QRectF& rect);
    // A picture of `pixels` whose rows of 8-bit red, green and blue `deflated` holds zlib-compressed.
    void drawPicture(QSize pixels, QByteArray deflated, const QRectF& rect);
    // Runs `draw` with the origin moved to `origin` and the axes turned by `degrees`
    // (counter-clockwise when positive).
    void transformed(QPointF origin, double degrees, const std::function<void()>& draw);

    // Ends the document and returns the file's bytes.
    QByteArray finish();

private:
    QByteArray m_bytes;
    std::unique_ptr<QBuffer> m_buffer;
    QPdfWriter m_writer;
    QPainter m_painter;
    Pictures m_picturePath;
    PDFImageStreams m_pictures;
    PDFPageGeometry m_geometry;
    QString m_path;
    bool m_pageBegun = false;
};

} // namespace qv
