#pragma once

#include "CaptureStep.h"
#include "ExportPlan.h"

#include <QImage>
#include <QSizeF>

#include <optional>

namespace qv {

// A step's picture as a PDF page shows it: its size on the page, and the pixels to embed, no more
// than the page can show at the print resolution.
struct PDFPicture {
    static constexpr double printResolution = 200; // pixels an inch

    QImage image;  // opaque
    QSizeF size{}; // points

    // The step's composed picture fitted into `box` (points); none when it has no picture or the box
    // has no room. Runs on any thread.
    static std::optional<PDFPicture> make(const ExportPlan& plan, const CaptureStep& step, QSizeF box);
    // The picture drawn at `size`, its pixels reduced to what that size shows at the print
    // resolution (never enlarged) and laid on white, the colour of the paper beneath it.
    static PDFPicture make(const QImage& picture, QSizeF size);
};

} // namespace qv
