#pragma once

#include <QPointF>
#include <QRectF>

namespace qv {

// Where the coordinates a toolkit reports relative to one of its surfaces (a window, a popover)
// lie on the screen: a reported point p shows at origin + p * scale. A toolkit that reports screen
// coordinates has the identity placement.
struct SurfacePlacement {
    QPointF origin;
    // Screen pixels per reported unit: 2 for a window drawn at twice the size.
    double scale = 1;

    QRectF toScreen(const QRectF& reported) const;
    QPointF toReported(QPointF screen) const;

    // A window whose toolkit reports its bounds as `reported` and draws it in `area` on the screen:
    // the content is drawn at the nearest whole scale, inside a border drawn alike on either side.
    static SurfacePlacement ofWindow(const QRectF& area, const QRectF& reported);
    // A popup drawn on a surface of its own at `surface`, reported at `reported` (where its toolkit
    // places it relative to the window that opened it), at the scale of that window.
    static SurfacePlacement ofPopup(const QRectF& surface, const QRectF& reported, double scale);
    // How far a window's size departs from the size reported for it, at the scale it is drawn at.
    static double misfit(const QRectF& area, const QRectF& reported);
    // Whether a surface of size `area` can hold a popup reported at `reported`, at `scale`.
    static bool fitsPopup(const QRectF& area, const QRectF& reported, double scale);
};

} // namespace qv
