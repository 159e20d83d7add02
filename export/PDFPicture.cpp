#include "PDFPicture.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// `pixels` at the largest scale that fits `box`, small pictures enlarged; none when a side of either
// is not positive.
std::optional<QSizeF> fittedSize(QSize pixels, QSizeF box)
{
    if (pixels.width() <= 0 || pixels.height() <= 0 || !(box.width() > 0) || !(box.height() > 0))
        return std::nullopt;
    const double scale = std::min(box.width() / pixels.width(), box.height() / pixels.height());
    return QSizeF(pixels.width() * scale, pixels.height() * scale);
}

} // namespace

std::optional<PDFPicture> PDFPicture::make(const ExportPlan& plan, const CaptureStep& step, QSizeF box)
{
    if (!(box.width() > 0) || !(box.height() > 0))
        return std::nullopt;
    const std::optional<QImage> composed = plan.composedImage(step);
    if (!composed)
        return std::nullopt;
    const std::optional<QSizeF> size = fittedSize(composed->size(), box);
    if (!size)
        return std::nullopt;
    return make(*composed, *size);
}

PDFPicture PDFPicture::make(const QImage& picture, QSizeF size)
{
    const double shown = size.width() / 72 * printResolution;
    QImage image = picture;
    if (shown < picture.width()) {
        const double factor = shown / picture.width();
        const QSize pixels(std::max(1, int(std::lround(picture.width() * factor))),
                           std::max(1, int(std::lround(picture.height() * factor))));
        image = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (image.hasAlphaChannel()) {
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, image);
        image = std::move(opaque);
    } else {
        // The form the PDF writer embeds without converting it first.
        image.convertTo(QImage::Format_RGB32);
    }
    return {std::move(image), size};
}

} // namespace qv
