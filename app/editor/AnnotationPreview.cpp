#include "AnnotationPreview.h"

#include "AnnotationGeometry.h"
#include "AnnotationKindTable.h"
#include "HexColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double boxFillOpacity = 0.28;
constexpr double miterLimit = 10;
const QColor redactionFill(45, 43, 43);
constexpr double redactionFillOpacity = 0.82;
constexpr double redactionBorderOpacity = 0.45;

struct Figure {
    QPointF p;  // start, view points
    QPointF q;  // end, view points
    QRectF box; // spanned by p and q
    QColor color;
    double lineWidth;
    double scale; // view points per screenshot pixel
};

QColor withOpacity(QColor color, double opacity)
{
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

QPen pen(const QColor& color, double width, Qt::PenCapStyle cap)
{
    QPen result(color, width, Qt::SolidLine, cap, Qt::MiterJoin);
    result.setMiterLimit(miterLimit);
    return result;
}

// A stroke that stays inside the rectangle, as an inner border does.
QRectF inset(const QRectF& rect, double width)
{
    const double half = std::min({width / 2, rect.width() / 2, rect.height() / 2});
    return rect.adjusted(half, half, -half, -half);
}

void drawArrow(QPainter& painter, const Annotation&, const Figure& figure)
{
    painter.setPen(pen(figure.color, figure.lineWidth, Qt::RoundCap));
    painter.drawLine(figure.p, AnnotationGeometry::arrowShaftEnd(figure.p, figure.q, figure.lineWidth));
    if (const auto head = AnnotationGeometry::arrowHead(figure.p, figure.q, figure.lineWidth)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(figure.color);
        painter.drawPolygon(QPolygonF({head->tip, head->left, head->right}));
    }
}

void drawBox(QPainter& painter, const Annotation& mark, const Figure& figure, bool ellipse)
{
    if (mark.isFilled) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(figure.color, boxFillOpacity));
        ellipse ? painter.drawEllipse(figure.box) : painter.drawRect(figure.box);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(pen(figure.color, figure.lineWidth, Qt::FlatCap));
    const QRectF stroked = inset(figure.box, figure.lineWidth);
    ellipse ? painter.drawEllipse(stroked) : painter.drawRect(stroked);
}

void drawRectangle(QPainter& painter, const Annotation& mark, const Figure& figure)
{
    drawBox(painter, mark, figure, false);
}

void drawEllipse(QPainter& painter, const Annotation& mark, const Figure& figure)
{
    drawBox(painter, mark, figure, true);
}

void drawHighlight(QPainter& painter, const Annotation&, const Figure& figure)
{
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(figure.box, withOpacity(figure.color, AnnotationGeometry::highlightOpacity));
}

void drawRedaction(QPainter& painter, const Annotation&, const Figure& figure)
{
    painter.fillRect(figure.box, withOpacity(redactionFill, redactionFillOpacity));
    painter.setPen(pen(withOpacity(Qt::white, redactionBorderOpacity), 1, Qt::FlatCap));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inset(figure.box, 1));
}

// The box the text will be laid out in, from where the drag began, at least four by 1.4 font sizes.
void drawText(QPainter& painter, const Annotation& mark, const Figure& figure)
{
    const QRectF frame(figure.p, QSizeF(std::max(figure.box.width(), 4 * mark.fontSize * figure.scale),
                                        std::max(figure.box.height(), 1.4 * mark.fontSize * figure.scale)));
    QPen dashed = pen(figure.color, 1, Qt::FlatCap);
    dashed.setDashPattern({3, 3});
    painter.setPen(dashed);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(inset(frame, 1));
}

void drawBadge(QPainter& painter, const Annotation& mark, const Figure& figure, int ordinal, const CanvasGeometry& geometry)
{
    const QRectF circle = geometry.viewRect(AnnotationGeometry::badgeCircle(mark));
    painter.setPen(Qt::NoPen);
    painter.setBrush(figure.color);
    painter.drawEllipse(circle);
    QFont font = painter.font();
    font.setPixelSize(std::max(1, int(std::lround(std::max(8.0, 0.92 * mark.fontSize * figure.scale)))));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, mark.text.isEmpty() ? QString::number(ordinal) : mark.text);
}

using Draw = void (*)(QPainter&, const Annotation&, const Figure&);

struct KindDrawing {
    AnnotationKind kind;
    Draw draw; // none for the badge, which needs its number and the geometry
};

constexpr std::array kindDrawings{
    KindDrawing{AnnotationKind::arrow, drawArrow},         KindDrawing{AnnotationKind::text, drawText},
    KindDrawing{AnnotationKind::rectangle, drawRectangle}, KindDrawing{AnnotationKind::ellipse, drawEllipse},
    KindDrawing{AnnotationKind::redaction, drawRedaction}, KindDrawing{AnnotationKind::highlight, drawHighlight},
    KindDrawing{AnnotationKind::badge, nullptr},
};
static_assert(coversEveryAnnotationKind(kindDrawings), "every kind of mark needs its row, in the order of the kinds");

} // namespace

void AnnotationPreview::paint(QPainter& painter) const
{
    const double pixelsPerPoint = geometry.pixelsPerPoint();
    const double scale = geometry.imageRect().width() > 0 && pixelsPerPoint > 0 ? 1 / pixelsPerPoint : 1;
    const QPointF p = geometry.viewPoint(annotation.start);
    const QPointF q = geometry.viewPoint(annotation.end);
    const Figure figure{
        .p = p,
        .q = q,
        .box = QRectF(QPointF(std::min(p.x(), q.x()), std::min(p.y(), q.y())),
                      QSizeF(std::abs(q.x() - p.x()), std::abs(q.y() - p.y()))),
        .color = withOpacity(hexColor(annotation.colorHex), annotation.opacity),
        .lineWidth = std::max(1.0, annotation.lineWidth * scale),
        .scale = scale,
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (annotation.kind == AnnotationKind::badge)
        drawBadge(painter, annotation, figure, badgeOrdinal, geometry);
    else
        rowFor(kindDrawings, annotation.kind).draw(painter, annotation, figure);
    painter.restore();
}

} // namespace qv
