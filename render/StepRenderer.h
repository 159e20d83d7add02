#pragma once

#include "CaptureStep.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <optional>

// Composes the picture of one step from its screenshot: the framing or manual crop first, then the
// click ring, the drag arrow and the step's marks, in that order. Export, the editor's canvas and
// thumbnails and the live document all show steps through it. Stateless; every function may run on
// any thread at once (images and painters on images only). Nothing throws: an unreadable file gives
// no picture, and a composition that cannot be made degrades to the picture without marks.
namespace qv::StepRenderer {

struct Output {
    QImage image;
    // The crop applied, in pixels of the image handed in, origin top left; the whole picture when
    // nothing was cropped.
    QRectF cropRect;
};

// How large a screenshot the loaders decode at all; larger files give no picture.
inline constexpr qint64 maximumDecodedPixels = qint64(1) << 26;

// The entry point of every caller: the step, whose stored geometry is in pixels of a screenshot of
// `sourceSize`, is first scaled to the loaded image (by the widths; a width that is not positive
// leaves the step as it is).
Output render(const CaptureStep& step, const QImage& image, QSizeF sourceSize);
// The composition itself; the step's geometry must already be in pixels of `image`.
Output render(const CaptureStep& step, const QImage& image);

// The image in the file, decoded no larger than `maxPixel` on its longer side.
std::optional<QImage> loadImage(const QString& path, double maxPixel);
// The image in the file at full size.
std::optional<QImage> loadImage(const QString& path);
// The image encoded in the bytes at full size, within the same limits as the file loaders.
std::optional<QImage> decodeImage(const QByteArray& bytes);
// The pixel size of the image in the file, without decoding it; as the loaders will return it.
std::optional<QSize> imagePixelSize(const QString& path);
std::optional<QByteArray> pngData(const QImage& image);

} // namespace qv::StepRenderer
