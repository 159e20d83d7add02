#pragma once

#include "Annotation.h"
#include "EnumText.h"

#include <QPointF>
#include <QRectF>

#include <optional>
#include <utility>
#include <vector>

// Shapes, bounds, hit areas and handles of marks, kept here alone: the editor canvas and the
// renderer both ask these functions, so a mark is exported exactly where it was edited. Positions
// and lengths are screenshot pixels, origin top left, y downwards.
namespace qv::AnnotationGeometry {

inline constexpr double highlightOpacity = 0.34;  // factor on a highlight's opacity for its fill
inline constexpr double selectionPadding = 4;     // the canvas's selection outline outside the covered rectangle
inline constexpr double minimumDragExtent = 6;    // shortest drag that makes a two-point mark

enum class ResizeHandle { topLeft, top, topRight, right, bottomRight, bottom, bottomLeft, left, arrowTail, arrowHead };

struct ArrowHead {
    QPointF tip;
    QPointF left;
    QPointF right;
};

// None for an arrow of length 0.5 or less.
std::optional<ArrowHead> arrowHead(QPointF from, QPointF to, double lineWidth);
// Where the shaft stops, inside the head, so that its end does not poke through the tip.
QPointF arrowShaftEnd(QPointF from, QPointF to, double lineWidth);

double badgeRadius(double fontSize);
QRectF badgeCircle(const Annotation& mark); // the circle's bounding square, centred on `start`

double pixelBlockSize(const QRectF& rect); // side of a redaction mosaic block

// The rectangle a mark covers; for text also the rectangle its text is laid out in, as high as its
// wrapped lines stand.
QRectF displayBounds(const Annotation& mark);
bool hitTest(const Annotation& mark, QPointF point);

// A text mark kept inside `area` (the part of the picture the author sees): moved left and up as far
// as needed, never past the area's left or top edge. While it `grows` (typed just after a click
// placed it), its box is first made as wide as its text stands unwrapped, at most the area's width,
// so that it wraps only once it would be wider than the picture. Other marks come back unchanged.
Annotation fittedText(const Annotation& mark, const QRectF& area, bool grows);

// Whether a drag with a mark tool from `from` to `to` makes a mark.
bool isDragMeaningful(AnnotationKind kind, QPointF from, QPointF to);

// The box's corners and edges, the arrow's ends, or for a text the right edge of its box, which sets
// the width the text wraps at; a badge has none.
std::vector<std::pair<ResizeHandle, QPointF>> resizeHandles(const Annotation& mark);
// The handle nearest to the point within the tolerance; on a tie the earlier handle.
std::optional<ResizeHandle> resizeHandle(const Annotation& mark, QPointF point, double tolerance);
// A copy of the mark with the handle dragged to the point; box marks come back normalised, top left
// to bottom right, and never smaller than the drag minimum on an axis the drag would shrink below it.
Annotation resized(const Annotation& mark, ResizeHandle handle, QPointF point);

} // namespace qv::AnnotationGeometry

template <>
struct qv::EnumText<qv::AnnotationGeometry::ResizeHandle> {
    using H = qv::AnnotationGeometry::ResizeHandle;
    static constexpr std::array cases{
        std::pair{H::topLeft, "topLeft"},         std::pair{H::top, "top"},
        std::pair{H::topRight, "topRight"},       std::pair{H::right, "right"},
        std::pair{H::bottomRight, "bottomRight"}, std::pair{H::bottom, "bottom"},
        std::pair{H::bottomLeft, "bottomLeft"},   std::pair{H::left, "left"},
        std::pair{H::arrowTail, "arrowTail"},     std::pair{H::arrowHead, "arrowHead"},
    };
};
