#include "VisualPrivacySanitizer.h"

#include "ImageDecoding.h"
#include "ImagePNG.h"
#include "QVLocalized.h"
#include "RectMath.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>

namespace qv::VisualPrivacySanitizer {

namespace {

constexpr QImage::Format bitmapFormat = QImage::Format_RGBA8888_Premultiplied;
constexpr double smallestBlock = 10;
constexpr double blockShare = 0.16;

// Shrinks the region to one pixel per block, averaging what each block covers, and draws that back
// with hard edges; gray when an image for it cannot be made. The blocks cover the region's whole
// pixels, so no partly covered pixel at its edge stays readable.
void burnPixelation(QImage& bitmap, const QRectF& region)
{
    const double block = std::max(smallestBlock, blockShare * std::min(region.width(), region.height()));
    const int columns = std::max(1, int(std::ceil(region.width() / block)));
    const int rows = std::max(1, int(std::ceil(region.height() / block)));
    const QRect area = RectMath::integral(region).toRect();
    const QImage blocks = bitmap.copy(area)
                              .scaled(columns, rows, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(bitmapFormat);

    QPainter painter(&bitmap);
    if (blocks.isNull()) {
        painter.fillRect(area, QColor::fromRgbF(0.45f, 0.45f, 0.45f));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(area, blocks);
}

// The region's edges in the scaled picture. Edges beyond any picture (a mark stretched to
// +-1e308 has an infinite width) are held to a far bound instead of dropping the region, so a
// privacy mark is never skipped for its size; only a region with no position at all is.
std::optional<QRectF> scaledRegion(const QRectF& region, double scale)
{
    constexpr double far = 1e12;
    const double edges[] = {region.left(), region.top(), region.left() + region.width(),
                            region.top() + region.height()};
    double held[4];
    for (int i = 0; i < 4; ++i) {
        if (std::isnan(edges[i]))
            return std::nullopt;
        held[i] = std::clamp(edges[i], -far, far) * scale;
    }
    return QRectF(QPointF(held[0], held[1]), QPointF(held[2], held[3])).normalized();
}

} // namespace

QString SanitizationError::errorDescription() const
{
    switch (m_kind) {
    case Kind::invalidImage:
        return QVLocalized(QStringLiteral("privacy.error.invalidImage"));
    case Kind::cannotCreateBitmap:
        return QVLocalized(QStringLiteral("privacy.error.cannotCreateBitmap"));
    case Kind::cannotEncode:
        return QVLocalized(QStringLiteral("privacy.error.cannotEncode"));
    }
    return {};
}

QByteArray sanitize(const CloudVisualAsset& asset, const std::vector<QRectF>& redacting, int maximumDimension)
{
    const std::optional<QImage> image = ImageDecoding::decodeImage(asset.imageData);
    if (!image)
        throw SanitizationError(SanitizationError::Kind::invalidImage);

    const double longer = std::max(image->width(), image->height());
    const double limit = std::max(1, maximumDimension);
    const double scale = limit < longer ? limit / longer : 1;
    const QSize size(std::max(1, int(std::lround(image->width() * scale))),
                     std::max(1, int(std::lround(image->height() * scale))));
    const QImage scaledImage =
        size == image->size() ? *image : image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage bitmap = scaledImage.convertToFormat(bitmapFormat);
    if (bitmap.isNull())
        throw SanitizationError(SanitizationError::Kind::cannotCreateBitmap);

    const QRectF bounds(QPointF(0, 0), QSizeF(size));
    for (const QRectF& region : redacting) {
        const std::optional<QRectF> scaled = scaledRegion(region, scale);
        if (!scaled)
            continue;
        const QRectF clipped = scaled->intersected(bounds);
        if (clipped.width() >= 1 && clipped.height() >= 1)
            burnPixelation(bitmap, clipped);
    }

    const std::optional<QByteArray> png = imagePNG(bitmap);
    if (!png)
        throw SanitizationError(SanitizationError::Kind::cannotEncode);
    return *png;
}

} // namespace qv::VisualPrivacySanitizer
