#pragma once

#include <QImage>
#include <QString>

#include <optional>

// The small picture kept beside each screenshot for lists (the library's cards and rows, the
// editor's step list), so that they never decode a full-size screenshot: at most 600 pixels on its
// longer side, PNG, at the path SessionStore::thumbnailURL() gives. It is made when the screenshot
// is written and, for a screenshot without one (older guides, imported packages, pictures the
// editor replaced), the first time a list needs it. A thumbnail carries the modification time of
// the screenshot it was made from: one whose time differs from its screenshot's is made again.
// Every function may run on any thread; failures to store one are not errors.
namespace qv::ScreenshotThumbnails {

inline constexpr int maximumPixel = 600;

// The screenshot scaled down to the thumbnail's size (a smaller one as it is).
QImage scaled(const QImage& screenshot);

// Stores the thumbnail of the screenshot just written at `screenshotPath` from its picture; a
// failure leaves it to be made when needed.
void write(const QImage& screenshot, const QString& screenshotPath, const QString& thumbnailPath);

// The thumbnail of the screenshot at `screenshotPath`: the stored one when it was made from the
// screenshot as it is, else made from the screenshot and stored. None when neither decodes.
std::optional<QImage> load(const QString& screenshotPath, const QString& thumbnailPath);

} // namespace qv::ScreenshotThumbnails
