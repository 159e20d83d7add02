#pragma once

#include <QPointF>
#include <QRectF>

#include <optional>

// Rectangle rules the renderer, the canvas and the privacy layer share. QRectF treats a rectangle of
// zero size as null and its intersection of disjoint rectangles as an empty rectangle at the origin;
// these helpers keep a zero-size rectangle as a real position and say "no overlap" with an absent
// value instead.
namespace qv::RectMath {

// The rectangle with the two points as opposite corners.
QRectF spanned(QPointF a, QPointF b);

// The overlap of two rectangles (each taken normalised); rectangles that only touch give a
// zero-size overlap; none when they are apart.
std::optional<QRectF> intersection(const QRectF& a, const QRectF& b);

// The smallest rectangle holding both (each taken normalised), zero-size ones included.
QRectF united(const QRectF& a, const QRectF& b);

// The smallest rectangle with whole-number edges that holds the rectangle: origin rounded down,
// far edges rounded up.
QRectF integral(const QRectF& rect);

// Whether its origin and size are all finite numbers.
bool isFinite(const QRectF& rect);

} // namespace qv::RectMath
