#pragma once

#include "CaptureStep.h"
#include "TestImages.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

namespace qv::test {

// A framed click step at scale 1 on a display whose origin is the picture's, so screen points and
// pixels agree.
inline CaptureStep clickStep()
{
    return {.kind = ActionKind::click, .scaleFactor = 1, .showsClickHighlight = false};
}

inline CaptureStep withDrag(CaptureStep step, QPointF from, QPointF to)
{
    step.kind = ActionKind::drag;
    step.actionPoint = from;
    step.dragEndPoint = to;
    return step;
}

inline QImage filledImage(int width, int height, QColor color)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

inline QRgb pixelAt(const QImage& image, int x, int y)
{
    return image.pixel(x, y) | 0xFF000000u;
}

// The pixels inside `region` where the two pictures differ.
inline int differingPixels(const QImage& a, const QImage& b, const QRect& region)
{
    int count = 0;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++count;
        }
    }
    return count;
}

// The pixels of the picture for which the test holds.
inline int countPixels(const QImage& image, const std::function<bool(int x, int y, QRgb)>& test)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (test(x, y, image.pixel(x, y)))
                ++count;
        }
    }
    return count;
}

} // namespace qv::test
