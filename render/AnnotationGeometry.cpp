#include "AnnotationGeometry.h"

#include "AnnotationKindTable.h"
#include "MarkText.h"
#include "RectMath.h"

#include <algorithm>
#include <cmath>

namespace qv::AnnotationGeometry {

namespace {

constexpr double noHeadLength = 0.5;     // an arrow this short or shorter has no head
constexpr double headSpread = 0.42;      // radians each side of the shaft
constexpr double shaftInsideHead = 0.72; // share of the head length the shaft stops short of the tip
constexpr double hitSlop = 8;
// Room a growing text's box keeps beyond its measured width, in font sizes, so that a picture
// composed at another size (whose text measures a little wider) does not wrap its last word.
constexpr double growingTextSlack = 0.3;

double distance(QPointF a, QPointF b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

double headLength(double length, double lineWidth)
{
    return std::min(0.6 * length, std::max(14.0, 3.6 * lineWidth));
}

QRectF arrowBounds(const Annotation& mark)
{
    QRectF bounds = mark.frame();
    if (const std::optional<ArrowHead> head = arrowHead(mark.start, mark.end, mark.lineWidth)) {
        for (const QPointF corner : {head->tip, head->left, head->right})
            bounds = RectMath::united(bounds, QRectF(corner, QSizeF(0, 0)));
    }
    const double half = mark.lineWidth / 2;
    return bounds.adjusted(-half, -half, half, half);
}

// At least four font sizes wide and one line high, and as high as the text wrapped at that width
// stands: a text mark never loses a line.
QRectF textBox(const Annotation& mark)
{
    const QRectF box = mark.frame();
    const double width = std::max(box.width(), 4 * mark.fontSize);
    const double height = std::max({box.height(), 1.4 * mark.fontSize, MarkText::height(mark.text, mark.fontSize, width)});
    return QRectF(box.topLeft(), QSizeF(width, height));
}

QRectF plainBox(const Annotation& mark)
{
    return mark.frame();
}

enum class Handles { none, endpoints, box, wrapWidth };

// What each kind of mark is on the canvas, in the order of the kinds.
struct KindShape {
    AnnotationKind kind;
    Handles handles;
    bool placedByClick; // a click makes it; other kinds need a drag of the minimum extent
    QRectF (*bounds)(const Annotation&);
};

constexpr std::array kindShapes{
    KindShape{AnnotationKind::arrow, Handles::endpoints, false, arrowBounds},
    KindShape{AnnotationKind::text, Handles::wrapWidth, true, textBox},
    KindShape{AnnotationKind::rectangle, Handles::box, false, plainBox},
    KindShape{AnnotationKind::ellipse, Handles::box, false, plainBox},
    KindShape{AnnotationKind::redaction, Handles::box, false, plainBox},
    KindShape{AnnotationKind::highlight, Handles::box, false, plainBox},
    KindShape{AnnotationKind::badge, Handles::none, true, badgeCircle},
};

static_assert(coversEveryAnnotationKind(kindShapes), "every kind of mark needs its row, in the order of the kinds");

const KindShape& shapeOf(AnnotationKind kind)
{
    return rowFor(kindShapes, kind);
}

// Which edge of the box a handle sits on along one axis.
enum class Edge { low, middle, high };

struct BoxHandle {
    ResizeHandle handle;
    Edge x;
    Edge y;
};

// In the order the handles are listed and preferred on a tie.
constexpr std::array boxHandles{
    BoxHandle{ResizeHandle::topLeft, Edge::low, Edge::low},
    BoxHandle{ResizeHandle::top, Edge::middle, Edge::low},
    BoxHandle{ResizeHandle::topRight, Edge::high, Edge::low},
    BoxHandle{ResizeHandle::right, Edge::high, Edge::middle},
    BoxHandle{ResizeHandle::bottomRight, Edge::high, Edge::high},
    BoxHandle{ResizeHandle::bottom, Edge::middle, Edge::high},
    BoxHandle{ResizeHandle::bottomLeft, Edge::low, Edge::high},
    BoxHandle{ResizeHandle::left, Edge::low, Edge::middle},
};

double coordinate(Edge edge, double low, double high)
{
    switch (edge) {
    case Edge::low:
        return low;
    case Edge::middle:
        return (low + high) / 2;
    case Edge::high:
        return high;
    }
    return low;
}

// Moves the edge a handle names along one axis; the middle moves nothing. Keeps the old extent
// when the new one would be below the drag minimum.
void dragEdge(Edge edge, double to, double& low, double& high)
{
    double newLow = low;
    double newHigh = high;
    if (edge == Edge::low)
        newLow = to;
    else if (edge == Edge::high)
        newHigh = to;
    if (newLow > newHigh)
        std::swap(newLow, newHigh);
    if (newHigh - newLow < minimumDragExtent)
        return;
    low = newLow;
    high = newHigh;
}

} // namespace

std::optional<ArrowHead> arrowHead(QPointF from, QPointF to, double lineWidth)
{
    const double length = distance(from, to);
    if (!(length > noHeadLength))
        return std::nullopt;
    const double head = headLength(length, lineWidth);
    const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
    return ArrowHead{
        .tip = to,
        .left = to - QPointF(std::cos(angle - headSpread), std::sin(angle - headSpread)) * head,
        .right = to - QPointF(std::cos(angle + headSpread), std::sin(angle + headSpread)) * head,
    };
}

QPointF arrowShaftEnd(QPointF from, QPointF to, double lineWidth)
{
    const double length = distance(from, to);
    if (!(length > noHeadLength))
        return to;
    return to - (to - from) * (shaftInsideHead * headLength(length, lineWidth) / length);
}

double badgeRadius(double fontSize)
{
    return std::max(14.0, 0.95 * fontSize);
}

QRectF badgeCircle(const Annotation& mark)
{
    const double r = badgeRadius(mark.fontSize);
    return QRectF(mark.start - QPointF(r, r), QSizeF(2 * r, 2 * r));
}

double pixelBlockSize(const QRectF& rect)
{
    return std::max(8.0, 0.14 * std::min(rect.width(), rect.height()));
}

QRectF displayBounds(const Annotation& mark)
{
    return shapeOf(mark.kind).bounds(mark);
}

bool hitTest(const Annotation& mark, QPointF point)
{
    const QRectF area = displayBounds(mark).adjusted(-hitSlop, -hitSlop, hitSlop, hitSlop);
    return area.left() <= point.x() && point.x() < area.right() && area.top() <= point.y()
        && point.y() < area.bottom();
}

Annotation fittedText(const Annotation& mark, const QRectF& area, bool grows)
{
    if (mark.kind != AnnotationKind::text || !(area.width() > 0) || !(area.height() > 0))
        return mark;
    Annotation result = mark;
    const QRectF box = mark.frame();
    result.start = box.topLeft();
    result.end = box.bottomRight();
    if (grows) {
        const double natural = MarkText::naturalWidth(mark.text, mark.fontSize);
        const double width = natural > 0 ? std::min(std::ceil(natural + growingTextSlack * mark.fontSize), area.width()) : 0;
        result.end = QPointF(box.left() + width, box.top());
    }
    const QRectF bounds = displayBounds(result);
    // Past the right or bottom edge first, then not before the left or top edge, which wins.
    const double left = std::max(area.left(), std::min(bounds.left(), area.right() - bounds.width()));
    const double top = std::max(area.top(), std::min(bounds.top(), area.bottom() - bounds.height()));
    return result.translated(QSizeF(left - bounds.left(), top - bounds.top()));
}

bool isDragMeaningful(AnnotationKind kind, QPointF from, QPointF to)
{
    return shapeOf(kind).placedByClick || distance(from, to) >= minimumDragExtent;
}

std::vector<std::pair<ResizeHandle, QPointF>> resizeHandles(const Annotation& mark)
{
    std::vector<std::pair<ResizeHandle, QPointF>> handles;
    switch (shapeOf(mark.kind).handles) {
    case Handles::none:
        break;
    case Handles::endpoints:
        handles = {{ResizeHandle::arrowTail, mark.start}, {ResizeHandle::arrowHead, mark.end}};
        break;
    case Handles::wrapWidth: {
        const QRectF box = textBox(mark);
        handles = {{ResizeHandle::right, QPointF(box.right(), box.center().y())}};
        break;
    }
    case Handles::box: {
        const QRectF box = mark.frame();
        for (const BoxHandle& handle : boxHandles) {
            handles.emplace_back(handle.handle, QPointF(coordinate(handle.x, box.left(), box.right()),
                                                        coordinate(handle.y, box.top(), box.bottom())));
        }
        break;
    }
    }
    return handles;
}

std::optional<ResizeHandle> resizeHandle(const Annotation& mark, QPointF point, double tolerance)
{
    std::optional<ResizeHandle> nearest;
    double nearestDistance = 0;
    for (const auto& [handle, position] : resizeHandles(mark)) {
        const double d = distance(position, point);
        if (d <= tolerance && (!nearest || d < nearestDistance)) {
            nearest = handle;
            nearestDistance = d;
        }
    }
    return nearest;
}

Annotation resized(const Annotation& mark, ResizeHandle handle, QPointF point)
{
    Annotation result = mark;
    if (handle == ResizeHandle::arrowTail) {
        result.start = point;
        return result;
    }
    if (handle == ResizeHandle::arrowHead) {
        result.end = point;
        return result;
    }
    if (shapeOf(mark.kind).handles == Handles::wrapWidth) {
        // The right edge sets the width the text wraps at; the text stays where it starts.
        const QRectF box = mark.frame();
        result.start = box.topLeft();
        result.end = QPointF(std::max(point.x(), box.left() + minimumDragExtent), box.bottom());
        return result;
    }
    const auto row = std::find_if(boxHandles.begin(), boxHandles.end(),
                                  [handle](const BoxHandle& candidate) { return candidate.handle == handle; });
    const QRectF box = mark.frame();
    double left = box.left();
    double right = box.right();
    double top = box.top();
    double bottom = box.bottom();
    dragEdge(row->x, point.x(), left, right);
    dragEdge(row->y, point.y(), top, bottom);
    result.start = QPointF(left, top);
    result.end = QPointF(right, bottom);
    return result;
}

} // namespace qv::AnnotationGeometry
