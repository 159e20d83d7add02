#include "StepRenderer.h"

#include "AnnotationRenderer.h"
#include "Framing.h"
#include "HexColor.h"
#include "ImagePNG.h"
#include "RectMath.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImageReader>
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

// Makes the reader trust the file's content rather than its name and apply the file's orientation;
// false for a file that is not an image, or one too large to decode.
bool openChecked(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return false;
    const QSize size = reader.size();
    return size.width() > 0 && size.height() > 0
        && qint64(size.width()) * qint64(size.height()) <= maximumDecodedPixels;
}

std::optional<QImage> decode(QImageReader& reader)
{
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Marks and redactions work on sRGB pixels; screenshots usually are already.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace::SRgb)
        image.convertToColorSpace(QColorSpace::SRgb);
    return image;
}

} // namespace

Output render(const CaptureStep& step, const QImage& image, QSizeF sourceSize)
{
    if (sourceSize.width() > 0)
        return render(step.scaled(image.width() / sourceSize.width()), image);
    return render(step, image);
}

Output render(const CaptureStep& step, const QImage& image)
{
    const QSizeF size = image.size();
    const QRectF picture(QPointF(0, 0), size);
    const QRectF crop = Framing::frame(step, size);
    const std::optional<ClickRing> ring = clickRing(step, crop);
    const std::optional<Annotation> arrow = dragArrow(step, crop);
    const bool nothingToDraw = !ring && !arrow && step.annotations.empty();

    QImage working = image;
    if (crop == picture) {
        if (nothingToDraw)
            return {image, crop};
    } else if (const QImage cropped = cut(image, crop); !cropped.isNull()) {
        working = cropped;
    }
    if (nothingToDraw)
        return {working, crop};

    std::vector<Annotation> marks;
    marks.reserve(step.annotations.size());
    const QSizeF shift(-crop.x(), -crop.y());
    for (const Annotation& mark : step.annotations)
        marks.push_back(mark.translated(shift));

    QImage canvas = working.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (canvas.isNull())
        return {working, crop};
    // Text sizes reach the fonts through the picture's resolution, and one stated below half a dot
    // per inch would size every text to nothing.
    if (canvas.logicalDpiY() <= 0) {
        canvas.setDotsPerMeterX(newPictureDotsPerMeter);
        canvas.setDotsPerMeterY(newPictureDotsPerMeter);
    }
    QPainter painter;
    if (!painter.begin(&canvas))
        return {working, crop};
    const QSizeF workingSize = working.size();
    if (ring) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(ring->color, ring->lineWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(ring->center, ring->radius, ring->radius);
        painter.restore();
    }
    if (arrow)
        AnnotationRenderer::draw({*arrow}, painter, workingSize, working);
    if (!marks.empty())
        AnnotationRenderer::draw(marks, painter, workingSize, working);
    painter.end();
    return {canvas, crop};
}

std::optional<QImage> loadImage(const QString& path, double maxPixel)
{
    if (!(maxPixel >= 1))
        return std::nullopt;
    QImageReader reader(path);
    if (!openChecked(reader))
        return std::nullopt;
    std::optional<QImage> image = decode(reader);
    if (!image)
        return std::nullopt;
    // Decoding whole and scaling afterwards is about twice as fast as the PNG reader's own scaling.
    const double longer = std::max(image->width(), image->height());
    if (longer > maxPixel) {
        const double scale = maxPixel / longer;
        const QSize size(std::max(1, int(std::lround(image->width() * scale))),
                         std::max(1, int(std::lround(image->height() * scale))));
        *image = image->scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    return image;
}

std::optional<QImage> loadImage(const QString& path)
{
    QImageReader reader(path);
    if (!openChecked(reader))
        return std::nullopt;
    return decode(reader);
}

std::optional<QImage> decodeImage(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return std::nullopt;
    QImageReader reader(&buffer);
    if (!openChecked(reader))
        return std::nullopt;
    return decode(reader);
}

std::optional<QSize> imagePixelSize(const QString& path)
{
    QImageReader reader(path);
    if (!openChecked(reader))
        return std::nullopt;
    const QSize stored = reader.size();
    // A quarter turn in the file's orientation swaps the sides of the decoded picture.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        return stored.transposed();
    return stored;
}

std::optional<QByteArray> pngData(const QImage& image)
{
    return imagePNG(image);
}

} // namespace qv::StepRenderer
