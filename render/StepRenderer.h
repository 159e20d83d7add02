#pragma once

#include "CaptureStep.h"

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <optional>

// Turns a step's screenshot into the one picture every view of the step shows (documents, the
// editor, the live document), so they cannot drift apart: cut to the step's crop, then ring, drag
// arrow and marks painted over each other in that order. Stateless; every function may run on any
// thread at once (images and painters on images only). Nothing throws: a composition that cannot be
// made degrades to the picture without marks. Pictures are read through ImageDecoding and written
// through imagePNG.
namespace qv::StepRenderer {

struct Output {
    QImage image;
    // The crop applied, in pixels of the image handed in, origin top left; the whole picture when
    // nothing was cropped.
    QRectF cropRect;
};

// The entry point of every caller: the step, whose stored geometry is in pixels of a screenshot of
// `sourceSize`, is first scaled to the loaded image (by the widths; a width that is not positive
// leaves the step as it is). A picture handed over (moved in) is drawn on in place, without a second
// copy of it, unless a mark needs its unmarked pixels.
Output render(const CaptureStep& step, QImage image, QSizeF sourceSize);
// The composition itself; the step's geometry must already be in pixels of `image`.
Output render(const CaptureStep& step, QImage image);

} // namespace qv::StepRenderer
