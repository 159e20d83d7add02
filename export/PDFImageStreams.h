#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

#include <vector>

namespace qv {

// Pictures whose compressed pixels were made before the PDF writer saw them. The writer embeds a
// stand-in of one pixel for each, which costs it nothing to compress; the finished document then
// gets each picture's own stream in the stand-in's place, and its cross-reference table the
// objects' new places. So the pictures of a long guide are compressed on every core instead of
// one after another on the thread that writes the document.
class PDFImageStreams {
public:
    // The one-pixel picture to draw in place of each picture.
    static QImage standIn();

    // The stand-in's image object and the object of its length lie at [start, end) of `document`
    // as written so far; `deflated` holds `pixels` as zlib-compressed rows of 8-bit red, green
    // and blue. False when those bytes are not the two objects the writer makes for a stand-in.
    bool replace(const QByteArray& document, qsizetype start, qsizetype end, QSize pixels, QByteArray deflated);

    // The finished `document` with every picture's stream in place; empty when its
    // cross-reference table is not where and what a finished document of the writer's has.
    QByteArray apply(const QByteArray& document);

private:
    struct Replacement {
        qsizetype start = 0;
        qsizetype end = 0;
        qsizetype lengthObjectStart = 0; // where the stand-in's length object began
        QByteArray head;                 // the picture's object up to its stream's data
        QByteArray deflated;
        QByteArray tail; // after the data: the end of the object and the length object
    };
    std::vector<Replacement> m_replacements;
};

} // namespace qv
