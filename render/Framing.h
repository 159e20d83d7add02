#pragma once

#include "CaptureStep.h"

#include <QRectF>
#include <QSizeF>

// Chooses the part of a screenshot a step's picture shows. A crop drawn by the author always wins;
// with framing on, the view zooms in on what the step touched, as far as every mark stays whole, and
// keeps the screenshot's proportions; otherwise nothing is cut. Rectangles are screenshot pixels, origin top left.
namespace qv::Framing {

struct TightnessRange {
    int lowerBound;
    int upperBound;
};

// 1 shows the whole screenshot, 5 the closest view.
inline constexpr TightnessRange tightnessRange{1, 5};

// The crop for the step in a picture of the given pixel size; the picture rectangle when nothing
// is cropped.
QRectF frame(const CaptureStep& step, QSizeF imageSize);

} // namespace qv::Framing
