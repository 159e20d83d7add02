#include "Framing.h"

#include "AnnotationGeometry.h"
#include "RectMath.h"

#include <algorithm>
#include <array>

namespace qv::Framing {

namespace {

// The share of the picture's width the crop covers, by tightness from 1.
constexpr std::array<double, 5> widthFraction{1.0, 0.72, 0.52, 0.38, 0.26};

constexpr double focusMargin = 1.7;      // the crop is at least this many times the focus
constexpr double dragPadding = 20;       // screen points around a drag's span
constexpr double pointSquareSide = 220;  // screen points around a bare action point
constexpr double tooBigShare = 0.9;      // an element this large on both axes shows no focus

// The region the crop must show, or none when the step gives nothing to centre on.
std::optional<QRectF> focusRect(const CaptureStep& step, const QRectF& picture)
{
    const double s = step.scaleFactor;
    const std::optional<QRectF> element = step.elementFrameInImage();

    if (step.kind == ActionKind::drag) {
        const std::optional<QPointF> from = step.actionPointInImage();
        const std::optional<QPointF> to = step.dragEndPointInImage();
        if (from && to) {
            const double grow = dragPadding * s;
            QRectF span = RectMath::spanned(*from, *to).adjusted(-grow, -grow, grow, grow);
            if (element)
                span = RectMath::united(span, *element);
            const std::optional<QRectF> visible = RectMath::intersection(span, picture);
            if (visible && !visible->isEmpty())
                return visible;
        }
    }

    if (element) {
        const std::optional<QRectF> visible = RectMath::intersection(*element, picture);
        const bool tooBig = visible && visible->width() > tooBigShare * picture.width()
            && visible->height() > tooBigShare * picture.height();
        if (visible && !visible->isEmpty() && !tooBig)
            return visible;
    }

    if (const std::optional<QPointF> point = step.actionPointInImage()) {
        const double half = pointSquareSide * s / 2;
        // A square that misses the picture altogether gives nothing to centre on.
        return RectMath::intersection(QRectF(*point - QPointF(half, half), QSizeF(2 * half, 2 * half)), picture);
    }
    return std::nullopt;
}

// The crop grown, as little as it takes and keeping the picture's proportions, until it holds
// every mark whole as far as the picture does: framing never cuts a mark.
QRectF holdingMarks(const QRectF& crop, const std::vector<Annotation>& marks, const QRectF& picture)
{
    QRectF needed = crop;
    for (const Annotation& mark : marks) {
        const std::optional<QRectF> visible = RectMath::intersection(AnnotationGeometry::displayBounds(mark), picture);
        if (visible && !visible->isEmpty())
            needed = RectMath::united(needed, *visible);
    }
    if (needed == crop)
        return crop;
    const double w = picture.width();
    const double h = picture.height();
    const double aspect = w / h;
    const double cw = std::max(needed.width(), aspect * needed.height());
    const double ch = cw / aspect;
    if (!(cw < w && ch < h))
        return picture;
    const double x = std::min(w - cw, std::max(needed.center().x() - cw / 2, 0.0));
    const double y = std::min(h - ch, std::max(needed.center().y() - ch / 2, 0.0));
    return RectMath::integral(QRectF(x, y, cw, ch));
}

} // namespace

QRectF frame(const CaptureStep& step, QSizeF imageSize)
{
    const double w = imageSize.width();
    const double h = imageSize.height();
    const QRectF picture(0, 0, w, h);
    if (!(w > 0) || !(h > 0))
        return picture;

    if (step.customCrop) {
        const std::optional<QRectF> visible = RectMath::intersection(*step.customCrop, picture);
        return visible && !visible->isEmpty() ? *visible : picture;
    }
    if (!step.isFramed)
        return picture;

    const std::optional<QRectF> focus = focusRect(step, picture);
    if (!focus)
        return picture;

    const auto tightness = std::clamp<std::int64_t>(step.framingTightness, tightnessRange.lowerBound,
                                                     tightnessRange.upperBound);
    const double fraction = widthFraction[std::size_t(tightness - tightnessRange.lowerBound)];
    const double aspect = w / h;
    double cw = std::max(fraction * w, focusMargin * focus->width());
    const double ch = std::max(cw / aspect, focusMargin * focus->height());
    cw = std::max(cw, aspect * ch);
    if (!(cw < w && ch < h))
        return picture;

    // Around the focus, but never past an edge of the picture.
    const double x = std::min(w - cw, std::max(focus->center().x() - cw / 2, 0.0));
    const double y = std::min(h - ch, std::max(focus->center().y() - ch / 2, 0.0));
    return holdingMarks(RectMath::integral(QRectF(x, y, cw, ch)), step.annotations, picture);
}

} // namespace qv::Framing
