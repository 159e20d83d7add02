#pragma once

#include "CaptureStep.h"

#include <QRectF>
#include <QSizeF>

// Which part of a step's screenshot its picture shows: the author's manual crop, else (when
// framing is on) a rectangle of the screenshot's own aspect ratio around what the step acted on,
// sized by the step's tightness, else the whole screenshot. Rectangles are screenshot pixels,
// origin top left.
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
