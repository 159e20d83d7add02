#include "AnnotationRenderer.h"

#include "AnnotationGeometry.h"
#include "AnnotationKindTable.h"
#include "HexColor.h"
#include "MarkFont.h"
#include "MarkText.h"
#include "RectMath.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qv::AnnotationRenderer {

namespace {

constexpr double fillAlpha = 0.28;          // share of the opacity a filled box or ellipse is filled with
constexpr double badgeLabelScale = 0.92;    // label font against the badge's font size
constexpr double badgeLabelRaise = 0.62;    // label box top above the circle's middle, in font sizes
constexpr double badgeLabelHeight = 1.3;    // label box height, in font sizes
const QColor redactionFallback(45, 43, 43); // covers the area when no mosaic can be made

double unitAlpha(double opacity)
{
    return std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0);
}

QColor markColor(std::uint32_t hex, double alpha)
{
    QColor color = hexColor(hex);
    color.setAlphaF(float(unitAlpha(alpha)));
    return color;
}

struct MarkContext {
    QColor color;
    int ordinal; // of the badge being drawn among the list's badges, from 1
    QSizeF imageSize;
    const QImage& source;
};

void drawArrow(QPainter& painter, const Annotation& mark, const MarkContext& context)
{
    const std::optional<AnnotationGeometry::ArrowHead> head =
        AnnotationGeometry::arrowHead(mark.start, mark.end, mark.lineWidth);
    if (!head)
        return;
    QPen pen(context.color, std::max(0.0, mark.lineWidth), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawLine(mark.start, AnnotationGeometry::arrowShaftEnd(mark.start, mark.end, mark.lineWidth));
    painter.setPen(Qt::NoPen);
    painter.setBrush(context.color);
    const QPointF triangle[] = {head->tip, head->left, head->right};
    painter.drawPolygon(triangle, 3, Qt::WindingFill);
}

void drawText(QPainter& painter, const Annotation& mark, const MarkContext& context)
{
    if (mark.text.isEmpty() || !(mark.fontSize > 0))
        return;
    MarkText::draw(painter, mark.text, markFont(mark.fontSize, *painter.device()), context.color,
                   AnnotationGeometry::displayBounds(mark), Qt::AlignLeft, MarkText::Overflow::drawAll);
}

// Fills (when asked) the whole box faintly, then strokes inside it so the line never leaves the box.
template <class Shape>
void drawOutline(QPainter& painter, const Annotation& mark, const MarkContext& context, Shape shape)
{
    const QRectF box = mark.frame();
    if (mark.isFilled) {
        QColor fill = context.color;
        fill.setAlphaF(float(unitAlpha(fillAlpha * mark.opacity)));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        shape(box);
    }
    const double half = mark.lineWidth / 2;
    const QRectF inset = box.adjusted(half, half, -half, -half);
    if (inset.width() < 0 || inset.height() < 0)
        return;
    painter.setPen(QPen(context.color, std::max(0.0, mark.lineWidth), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    shape(inset);
}

void drawRectangle(QPainter& painter, const Annotation& mark, const MarkContext& context)
{
    drawOutline(painter, mark, context, [&painter](const QRectF& rect) { painter.drawRect(rect); });
}

void drawEllipse(QPainter& painter, const Annotation& mark, const MarkContext& context)
{
    drawOutline(painter, mark, context, [&painter](const QRectF& rect) { painter.drawEllipse(rect); });
}

void drawHighlight(QPainter& painter, const Annotation& mark, const MarkContext& context)
{
    QColor fill = context.color;
    fill.setAlphaF(float(unitAlpha(AnnotationGeometry::highlightOpacity * mark.opacity)));
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.fillRect(mark.frame(), fill);
}

void drawBadge(QPainter& painter, const Annotation& mark, const MarkContext& context)
{
    const QRectF circle = AnnotationGeometry::badgeCircle(mark);
    painter.setPen(Qt::NoPen);
    painter.setBrush(context.color);
    painter.drawEllipse(circle);

    const double labelSize = badgeLabelScale * mark.fontSize;
    if (!(labelSize > 0))
        return;
    const QString label = mark.text.isEmpty() ? QString::number(context.ordinal) : mark.text;
    const QRectF labelBox(circle.left(), circle.center().y() - badgeLabelRaise * mark.fontSize, circle.width(),
                          badgeLabelHeight * mark.fontSize);
    MarkText::draw(painter, label, markFont(labelSize, *painter.device()), Qt::white, labelBox, Qt::AlignHCenter,
                   MarkText::Overflow::dropLines);
}

// The area cut into blocks of even share, each painted with the average of its own pixels (alpha
// premultiplied, sums rounded down).
QImage mosaic(const QImage& source, const QRect& area)
{
    const QImage pixels = source.copy(area).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (pixels.isNull())
        return {};
    const std::int64_t width = pixels.width();
    const std::int64_t height = pixels.height();
    const double block = AnnotationGeometry::pixelBlockSize(QRectF(area));
    const std::int64_t columns = std::max<std::int64_t>(1, std::int64_t(std::ceil(double(width) / block)));
    const std::int64_t rows = std::max<std::int64_t>(1, std::int64_t(std::ceil(double(height) / block)));

    QImage result(int(width), int(height), QImage::Format_RGBA8888_Premultiplied);
    if (result.isNull())
        return {};
    for (std::int64_t row = 0; row < rows; ++row) {
        const std::int64_t top = height * row / rows;
        const std::int64_t bottom = height * (row + 1) / rows;
        for (std::int64_t column = 0; column < columns; ++column) {
            const std::int64_t left = width * column / columns;
            const std::int64_t right = width * (column + 1) / columns;
            std::array<std::uint64_t, 4> sums{};
            for (std::int64_t y = top; y < bottom; ++y) {
                const uchar* pixel = pixels.constScanLine(int(y)) + left * 4;
                for (std::int64_t x = left; x < right; ++x, pixel += 4) {
                    for (std::size_t channel = 0; channel < 4; ++channel)
                        sums[channel] += pixel[channel];
                }
            }
            const std::uint64_t count = std::max<std::uint64_t>(1, std::uint64_t((bottom - top) * (right - left)));
            std::array<uchar, 4> average{};
            for (std::size_t channel = 0; channel < 4; ++channel)
                average[channel] = uchar(sums[channel] / count);
            for (std::int64_t y = top; y < bottom; ++y) {
                uchar* pixel = result.scanLine(int(y)) + left * 4;
                for (std::int64_t x = left; x < right; ++x, pixel += 4)
                    std::copy(average.begin(), average.end(), pixel);
            }
        }
    }
    return result;
}

void drawRedaction(QPainter& painter, const Annotation& mark, const MarkContext& context)
{
    const QRectF rect = RectMath::integral(mark.frame());
    if (rect.width() < 1 || rect.height() < 1)
        return;
    const QRectF picture(QPointF(0, 0), context.imageSize);
    const std::optional<QRectF> overlap = RectMath::intersection(rect, picture);
    if (!overlap || overlap->width() < 1 || overlap->height() < 1)
        return;
    const QRect area = overlap->toAlignedRect();
    const QImage blocks = mosaic(context.source, area);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (blocks.isNull())
        painter.fillRect(area, redactionFallback);
    else
        painter.drawImage(area.topLeft(), blocks);
}

struct KindDrawing {
    AnnotationKind kind;
    void (*draw)(QPainter&, const Annotation&, const MarkContext&);
};

constexpr std::array kindDrawings{
    KindDrawing{AnnotationKind::arrow, drawArrow},
    KindDrawing{AnnotationKind::text, drawText},
    KindDrawing{AnnotationKind::rectangle, drawRectangle},
    KindDrawing{AnnotationKind::ellipse, drawEllipse},
    KindDrawing{AnnotationKind::redaction, drawRedaction},
    KindDrawing{AnnotationKind::highlight, drawHighlight},
    KindDrawing{AnnotationKind::badge, drawBadge},
};
static_assert(coversEveryAnnotationKind(kindDrawings), "every kind of mark needs its drawing, in the order of the kinds");

} // namespace

void draw(const std::vector<Annotation>& marks, QPainter& painter, QSizeF imageSize, const QImage& source)
{
    int badges = 0;
    for (const Annotation& mark : marks) {
        if (mark.kind == AnnotationKind::badge)
            ++badges;
        painter.save();
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        const MarkContext context{markColor(mark.colorHex, mark.opacity), badges, imageSize, source};
        rowFor(kindDrawings, mark.kind).draw(painter, mark, context);
        painter.restore();
    }
}

} // namespace qv::AnnotationRenderer
