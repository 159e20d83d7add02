#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace qv {

// Relates the canvas's view points to pixels of the selected step's screenshot (the space of marks,
// the click highlight and the custom crop). Both spaces are y-down from the top left. Built afresh
// on every layout while a canvas picture exists.
class CanvasGeometry {
public:
    static constexpr double defaultInset = 24;

    // The picture of `imagePixelSize` is fitted inside the view less the inset on every side and
    // centred in the whole view; it shows `cropRect` of the screenshot, or the whole picture when
    // that rectangle is empty. A small picture is not enlarged past `pointsPerPixel` view points to
    // a screenshot pixel (one device pixel to a screenshot pixel where the canvas passes its
    // device pixel ratio): an enlarged screenshot only looks soft.
    CanvasGeometry(QSizeF viewSize, QSizeF imagePixelSize, QRectF cropRect, double inset = defaultInset,
                   double pointsPerPixel = 1);

    QRectF imageRect() const { return m_imageRect; } // view points
    QRectF cropRect() const { return m_cropRect; }   // screenshot pixels

    // Screenshot pixels per view point, the same on both axes; 1 while the picture has no width.
    double pixelsPerPoint() const;

    QPointF viewPoint(QPointF imagePoint) const;
    QPointF imagePoint(QPointF viewPoint) const;
    // A rectangle of screenshot pixels in view points; empty at the origin when it cannot be mapped.
    QRectF viewRect(const QRectF& imageRect) const;

private:
    QRectF m_imageRect;
    QRectF m_cropRect;
};

} // namespace qv
