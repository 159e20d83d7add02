#pragma once

#include <QImage>
#include <QSize>

namespace qv {

// An 8-bit grey picture enlarged to `size` (at its own size, copied), inside `margin` pixels on
// each side that are left for the caller to fill. Each pixel is interpolated between the centres of
// the four nearest, with 8-bit weights, first down then across: the pixels Qt's smooth scaling
// gives a screen-shaped picture of a million pixels or more. Qt scales a grey picture through a
// copy with four bytes a pixel, which for a screen read at twice its size held 33 MB more than the
// result, and on threads of its own beside the reading's one. A null picture when the picture is
// not 8-bit grey, `size` is smaller than it, or memory runs out.
QImage enlargedGrey(const QImage& grey, QSize size, int margin);

} // namespace qv
