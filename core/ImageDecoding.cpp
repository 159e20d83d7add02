#include "ImageDecoding.h"

#include "AtomicFile.h"
#include "FileSystem.h"
#include "PNGDecoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cmath>
#include <memory>
#include <unistd.h>

namespace qv::ImageDecoding {

namespace {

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

// The file to read when it is a regular file; a pipe put in its place would hold the reader for ever.
std::unique_ptr<QFile> openFile(const QString& path)
{
    int descriptor = -1;
    try {
        descriptor = FileSystem::openRegularFile(path);
    } catch (const FileError&) {
        return nullptr;
    }
    auto file = std::make_unique<QFile>();
    if (!file->open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(descriptor);
        return nullptr;
    }
    return file;
}

// The picture of a plain PNG file read whole; none for any other file, which is left at its start.
// Files of more bytes than a picture may have pixels are left to the reader, which checks first.
std::optional<QImage> decodePlainPNG(QFile& file)
{
    if (file.size() > maximumDecodedPixels || !PNGDecoder::hasSignature(file.peek(8)))
        return std::nullopt;
    std::optional<QImage> image = PNGDecoder::decode(file.readAll(), maximumDecodedPixels);
    if (!image)
        file.seek(0);
    return image;
}

} // namespace

std::optional<QImage> loadImage(const QString& path, double maxPixel)
{
    if (!(maxPixel >= 1))
        return std::nullopt;
    std::optional<QImage> image = loadImage(path);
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
    const std::unique_ptr<QFile> file = openFile(path);
    if (!file)
        return std::nullopt;
    if (std::optional<QImage> png = decodePlainPNG(*file))
        return png;
    QImageReader reader(file.get());
    if (!openChecked(reader))
        return std::nullopt;
    return decode(reader);
}

std::optional<QImage> decodeImage(const QByteArray& bytes)
{
    if (std::optional<QImage> png = PNGDecoder::decode(bytes, maximumDecodedPixels))
        return png;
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
    const std::unique_ptr<QFile> file = openFile(path);
    if (!file)
        return std::nullopt;
    QImageReader reader(file.get());
    if (!openChecked(reader))
        return std::nullopt;
    const QSize stored = reader.size();
    // A quarter turn in the file's orientation swaps the sides of the decoded picture.
    if (reader.transformation().testFlag(QImageIOHandler::TransformationRotate90))
        return stored.transposed();
    return stored;
}

} // namespace qv::ImageDecoding
