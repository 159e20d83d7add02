#pragma once

#include <QImage>
#include <QRectF>

namespace qv {

// A picture of one display or a part of it. A screen point p lies in the picture at
// ((p.x - frame.left) * scaleFactor, (p.y - frame.top) * scaleFactor) pixels from its top-left corner.
struct CapturedFrame {
    QImage image;           // opaque pixels, QImage::Format_RGB32
    quint32 displayID = 0;  // the display the picture comes from
    QRectF frame;           // screen points covered: the whole display or the cropped part
    double scaleFactor = 1; // pixels per point of that display
};

} // namespace qv
