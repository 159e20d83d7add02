#include "StepRenderer.h"

#include "AnnotationRenderer.h"
#include "Framing.h"
#include "HexColor.h"
#include "RectMath.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::StepRenderer {

namespace {

constexpr std::uint32_t dragArrowColorHex = 0xEC3013;
constexpr double dragArrowFontSize = 34;
constexpr int newPictureDotsPerMeter = 3780; // 96 dots per inch, what a new picture states

struct ClickRing {
    QPointF center; // relative to the crop
    double radius;
    double lineWidth;
    QColor color;
};

std::optional<ClickRing> clickRing(const CaptureStep& step, const QRectF& crop)
{
    if (!step.hasVisibleClickHighlight())
        return std::nullopt;
    const std::optional<QPointF> center = step.clickHighlightCenterInImage();
    if (!center)
        return std::nullopt;
    return ClickRing{
        .center = *center - crop.topLeft(),
        .radius = std::max(1.0, step.clickHighlightRadius),
        .lineWidth = std::max(0.5, step.clickHighlightLineWidth),
        .color = hexColor(step.clickHighlightColorHex),
    };
}

std::optional<Annotation> dragArrow(const CaptureStep& step, const QRectF& crop)
{
    if (!step.showsClickHighlight || step.kind != ActionKind::drag)
        return std::nullopt;
    const std::optional<QPointF> from = step.actionPointInImage();
    const std::optional<QPointF> to = step.dragEndPointInImage();
    if (!from || !to || !(std::hypot(to->x() - from->x(), to->y() - from->y()) > 0))
        return std::nullopt;
    return Annotation{
        .id = QUuid::createUuid(),
        .kind = AnnotationKind::arrow,
        .start = *from - crop.topLeft(),
        .end = *to - crop.topLeft(),
        .text = {},
        .colorHex = dragArrowColorHex,
        .lineWidth = std::max(3.0, 5 * step.scaleFactor),
        .isFilled = false,
        .opacity = 1,
        .fontSize = dragArrowFontSize,
        .requiresPrivacyReview = false,
    };
}

// The picture cut to the crop's whole pixels; a null image when nothing of it lies in the picture.
QImage cut(const QImage& image, const QRectF& crop)
{
    const std::optional<QRectF> inside = RectMath::intersection(RectMath::integral(crop), QRectF(image.rect()));
    if (!inside || inside->isEmpty())
        return {};
    return image.copy(inside->toAlignedRect());
}

} // namespace

Output render(const CaptureStep& step, QImage image, QSizeF sourceSize)
{
    if (sourceSize.width() > 0) {
        const double factor = image.width() / sourceSize.width();
        return render(step.scaled(factor), std::move(image));
    }
    return render(step, std::move(image));
}

Output render(const CaptureStep& step, QImage image)
{
    const QSizeF size = image.size();
    const QRectF picture(QPointF(0, 0), size);
    const QRectF crop = Framing::frame(step, size);
    const std::optional<ClickRing> ring = clickRing(step, crop);
    const std::optional<Annotation> arrow = dragArrow(step, crop);
    const bool nothingToDraw = !ring && !arrow && step.annotations.empty();

    if (crop != picture) {
        if (QImage cropped = cut(image, crop); !cropped.isNull())
            image = std::move(cropped);
    }
    if (nothingToDraw)
        return {std::move(image), crop};

    std::vector<Annotation> marks;
    marks.reserve(step.annotations.size());
    const QSizeF shift(-crop.x(), -crop.y());
    for (const Annotation& mark : step.annotations)
        marks.push_back(mark.translated(shift));

    // A redaction's blocks are averages of the picture's own pixels, not of the marks drawn before
    // it, so only then is the unmarked picture kept beside the one drawn on.
    const bool readsUnmarked = std::any_of(marks.begin(), marks.end(), [](const Annotation& mark) {
        return mark.kind == AnnotationKind::redaction;
    });
    const QImage unmarked = readsUnmarked ? image : QImage();
    const QSizeF workingSize = image.size();
    // In place when nothing else holds the picture: opaque pixels are already premultiplied.
    QImage canvas = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Not converted in place, `image` is unchanged: the picture without marks.
    if (canvas.isNull())
        return {std::move(image), crop};
    // Text sizes reach the fonts through the picture's resolution, and one stated below half a dot
    // per inch would size every text to nothing.
    if (canvas.logicalDpiY() <= 0) {
        canvas.setDotsPerMeterX(newPictureDotsPerMeter);
        canvas.setDotsPerMeterY(newPictureDotsPerMeter);
    }
    QPainter painter;
    if (!painter.begin(&canvas))
        return {canvas, crop};
    if (ring) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ring->color, ring->lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring->center, ring->radius, ring->radius);
        painter.restore();
    }
    if (arrow)
        AnnotationRenderer::draw({*arrow}, painter, workingSize, unmarked);
    if (!marks.empty())
        AnnotationRenderer::draw(marks, painter, workingSize, unmarked);
    painter.end();
    return {canvas, crop};
}

} // namespace qv::StepRenderer
