#pragma once

#include "CaptureStep.h"
#include "ExportPlan.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <optional>

namespace qv {

// A step's picture as a PDF page shows it: its size on the page, and the pixels to embed, no more
// than the page can show at the print resolution, already compressed as the PDF stores them, so
// that the thread making the picture does that work and not the one writing the document.
struct PDFPicture {
    static constexpr double printResolution = 200; // pixels an inch

    QSize pixels;        // of the embedded picture
    QByteArray deflated; // its rows of 8-bit red, green and blue, zlib-compressed
    QSizeF size{};       // points

    // The step's composed picture fitted into `box` (points); none when it has no picture, the box
    // has no room or memory ran out. Runs on any thread.
    static std::optional<PDFPicture> make(const ExportPlan& plan, const CaptureStep& step, QSizeF box);
    // The picture drawn at `size`, its pixels those of printImage(); none when memory ran out.
    static std::optional<PDFPicture> make(QImage picture, QSizeF size);
    // `picture` reduced to what `size` (points) shows at the print resolution (never enlarged) and
    // laid on white, the colour of the paper beneath it. A picture handed over is let go once reduced.
    static QImage printImage(QImage picture, QSizeF size);
};

} // namespace qv
