#include "ScreenshotThumbnails.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "ImageDecoding.h"
#include "ImagePNG.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace qv::ScreenshotThumbnails {

QImage scaled(const QImage& screenshot)
{
    const int longer = std::max(screenshot.width(), screenshot.height());
    if (longer <= maximumPixel)
        return screenshot;
    const double scale = double(maximumPixel) / longer;
    const QSize size(std::max(1, int(std::lround(screenshot.width() * scale))),
                     std::max(1, int(std::lround(screenshot.height() * scale))));
    return screenshot.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// Stores the thumbnail with the modification time of the screenshot it was made from.
void store(const QImage& thumbnail, const QString& thumbnailPath, std::int64_t screenshotModified)
{
    const std::optional<QByteArray> png = imagePNG(thumbnail);
    if (!png)
        return;
    // Only the thumbnails' own folder is made: a guide deleted meanwhile must not come back as an
    // empty folder, and a link in its place is not followed.
    const QString folder = QFileInfo(thumbnailPath).path();
    if (FileSystem::entryType(folder) == FileSystem::EntryType::missing)
        QDir().mkdir(folder);
    if (FileSystem::entryType(folder) != FileSystem::EntryType::directory)
        return;
    try {
        AtomicFile::write(thumbnailPath, *png);
    } catch (const FileError&) {
        // A library that cannot be written to shows its pictures all the same, made each time.
        return;
    }
    // Until this succeeds the thumbnail counts as out of date, which costs only a remake.
    FileSystem::setModified(thumbnailPath, screenshotModified);
}

} // namespace

void write(const QImage& screenshot, const QString& screenshotPath, const QString& thumbnailPath)
{
    const std::optional<FileSystem::Stamp> written = FileSystem::stamp(screenshotPath);
    if (written && !screenshot.isNull())
        store(scaled(screenshot), thumbnailPath, written->modifiedNanoseconds);
}

std::optional<QImage> load(const QString& screenshotPath, const QString& thumbnailPath)
{
    // The screenshot's time is taken before it is read: one replaced meanwhile leaves a thumbnail
    // marked with the older time, which is then made again.
    const std::optional<FileSystem::Stamp> screenshot = FileSystem::stamp(screenshotPath);
    const std::optional<FileSystem::Stamp> thumbnail = FileSystem::stamp(thumbnailPath);
    if (screenshot && thumbnail && thumbnail->modifiedNanoseconds == screenshot->modifiedNanoseconds) {
        if (std::optional<QImage> stored = ImageDecoding::loadImage(thumbnailPath))
            return stored;
    }
    const std::optional<QImage> full = ImageDecoding::loadImage(screenshotPath);
    if (!full)
        return std::nullopt;
    QImage made = scaled(*full);
    if (screenshot)
        store(made, thumbnailPath, screenshot->modifiedNanoseconds);
    return made;
}

} // namespace qv::ScreenshotThumbnails
