#pragma once

#include "CaptureStep.h"

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <optional>

namespace qv::StepPictureComposer {

// The editor's pictures of a step: the canvas and the step list's thumbnails.
inline constexpr double canvasMaxPixel = 2200;
inline constexpr double thumbnailMaxPixel = 320;

struct Composed {
    QImage image;      // one point per pixel
    QRectF cropRect;   // the crop shown, in pixels of the full-size screenshot
    QSizeF sourceSize; // pixel size of the screenshot file
};

// Everything of a step that changes its picture, as text: equal signatures need no new picture.
// `tag` keeps the canvas's and the thumbnails' signatures apart.
QString signature(const CaptureStep& step, QStringView tag);

// A screenshot decoded for composing.
struct Source {
    QImage image;    // no larger than asked for
    QSize fileSize;  // pixel size of the screenshot file
};

// Decodes the screenshot no larger than `maxPixel` on its long side; a picture no larger than the
// small one kept for lists is made from that one, found at `thumbnailPath` (ScreenshotThumbnails).
// None when the file cannot be read or decoded. Runs on any thread.
std::optional<Source> load(const QString& screenshotPath, double maxPixel,
                           const std::optional<QString>& thumbnailPath = std::nullopt);

// Composes the step on its decoded screenshot. Runs on any thread.
Composed compose(const CaptureStep& step, const Source& source);

// Loads and composes; none when the screenshot cannot be loaded, or when `cancelled` is set before
// the work is done.
std::optional<Composed> compose(const CaptureStep& step, const QString& screenshotPath, double maxPixel,
                                const std::atomic_bool* cancelled = nullptr,
                                const std::optional<QString>& thumbnailPath = std::nullopt);

} // namespace qv::StepPictureComposer
