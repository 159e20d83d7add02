#include "StepPictureComposer.h"

#include "EnumText.h"
#include "ImageDecoding.h"
#include "NumberText.h"
#include "ScreenshotThumbnails.h"
#include "StepRenderer.h"
#include "UuidText.h"

#include <QStringList>

namespace qv::StepPictureComposer {

namespace {

QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString pointText(const std::optional<QPointF>& point)
{
    if (!point)
        return QStringLiteral("-");
    return shortestNumberText(point->x()) + u',' + shortestNumberText(point->y());
}

QString markText(const Annotation& mark)
{
    const QStringList fields{
        uuidText(mark.id),
        toString(mark.kind),
        shortestNumberText(mark.start.x()) + u',' + shortestNumberText(mark.start.y()) + u','
            + shortestNumberText(mark.end.x()) + u',' + shortestNumberText(mark.end.y()),
        QString::number(mark.colorHex),
        shortestNumberText(mark.lineWidth),
        mark.isFilled ? QStringLiteral("true") : QStringLiteral("false"),
        shortestNumberText(mark.opacity),
        shortestNumberText(mark.fontSize),
        mark.text,
    };
    return fields.join(u':');
}

bool isCancelled(const std::atomic_bool* cancelled)
{
    return cancelled && cancelled->load();
}

} // namespace

QString signature(const CaptureStep& step, QStringView tag)
{
    QStringList marks;
    marks.reserve(qsizetype(step.annotations.size()));
    for (const Annotation& mark : step.annotations)
        marks.append(markText(mark));
    const QString crop = step.customCrop
        ? shortestNumberText(step.customCrop->x()) + u',' + shortestNumberText(step.customCrop->y()) + u','
            + shortestNumberText(step.customCrop->width()) + u',' + shortestNumberText(step.customCrop->height())
        : QStringLiteral("-");
    const QStringList fields{
        tag.toString(),
        uuidText(step.id),
        step.screenshotFile.value_or(QStringLiteral("-")),
        flag(step.isFramed),
        integerText(step.framingTightness),
        flag(step.showsClickHighlight),
        QString::number(step.clickHighlightColorHex),
        shortestNumberText(step.clickHighlightRadius),
        shortestNumberText(step.clickHighlightLineWidth),
        pointText(step.clickHighlightPoint),
        pointText(step.dragEndPoint),
        crop,
        marks.join(u';'),
    };
    return fields.join(u'|');
}

std::optional<Source> load(const QString& screenshotPath, double maxPixel, const std::optional<QString>& thumbnailPath)
{
    const std::optional<QSize> fileSize = ImageDecoding::imagePixelSize(screenshotPath);
    if (!fileSize)
        return std::nullopt;
    std::optional<QImage> loaded;
    if (thumbnailPath && maxPixel <= ScreenshotThumbnails::maximumPixel) {
        loaded = ScreenshotThumbnails::load(screenshotPath, *thumbnailPath);
        if (loaded && std::max(loaded->width(), loaded->height()) > maxPixel)
            loaded = loaded->scaled(QSize(int(maxPixel), int(maxPixel)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    } else {
        loaded = ImageDecoding::loadImage(screenshotPath, maxPixel);
    }
    if (!loaded || loaded->isNull())
        return std::nullopt;
    return Source{.image = std::move(*loaded), .fileSize = *fileSize};
}

Composed compose(const CaptureStep& step, const Source& source)
{
    StepRenderer::Output output = StepRenderer::render(step, source.image, QSizeF(source.fileSize));
    const double factor = double(source.fileSize.width()) / source.image.width();
    const QRectF crop = output.cropRect;
    output.image.setDevicePixelRatio(1);
    return Composed{
        .image = std::move(output.image),
        .cropRect = QRectF(crop.x() * factor, crop.y() * factor, crop.width() * factor, crop.height() * factor),
        .sourceSize = QSizeF(source.fileSize),
    };
}

std::optional<Composed> compose(const CaptureStep& step, const QString& screenshotPath, double maxPixel,
                                const std::atomic_bool* cancelled, const std::optional<QString>& thumbnailPath)
{
    if (isCancelled(cancelled))
        return std::nullopt;
    const std::optional<Source> source = load(screenshotPath, maxPixel, thumbnailPath);
    if (!source || isCancelled(cancelled))
        return std::nullopt;
    return compose(step, *source);
}

} // namespace qv::StepPictureComposer
