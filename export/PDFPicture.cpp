#include "PDFPicture.h"

#include <QPainter>

#include <libdeflate.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv {

namespace {

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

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
    std::optional<QImage> composed = plan.composedImage(step);
    if (!composed)
        return std::nullopt;
    const std::optional<QSizeF> size = fittedSize(composed->size(), box);
    if (!size)
        return std::nullopt;
    return make(std::move(*composed), *size);
}

std::optional<PDFPicture> PDFPicture::make(QImage picture, QSizeF size)
{
    QImage image = printImage(std::move(picture), size);
    if (image.isNull())
        return std::nullopt;
    // The rows become 8-bit red, green and blue in the picture's own memory (each pixel written no
    // later than it was read), so that no second copy of the picture is made on the way.
    const int width = image.width(), height = image.height();
    uchar* packed = image.bits();
    if (!packed)
        return std::nullopt;
    uchar* out = packed;
    for (int y = 0; y < height; ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < width; ++x, ++pixel) {
            const QRgb value = *pixel;
            *out++ = uchar(qRed(value));
            *out++ = uchar(qGreen(value));
            *out++ = uchar(qBlue(value));
        }
    }
    const std::size_t bytes = std::size_t(width) * std::size_t(height) * 3;
    // libdeflate at zlib's default level: a third of zlib's time for a slightly smaller stream.
    const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(libdeflate_alloc_compressor(6));
    if (!compressor)
        return std::nullopt;
    // Screens shrink to a small part of their pixels; a picture that does not is compressed again
    // into room for the worst case.
    QByteArray deflated;
    std::size_t written = 0;
    for (const std::size_t room : {bytes / 2 + 1024, libdeflate_zlib_compress_bound(compressor.get(), bytes)}) {
        deflated = QByteArray();
        deflated.resize(qsizetype(room));
        if (deflated.size() != qsizetype(room))
            return std::nullopt;
        written = libdeflate_zlib_compress(compressor.get(), packed, bytes, deflated.data(), room);
        if (written > 0)
            break;
    }
    if (written == 0)
        return std::nullopt;
    image = QImage();
    deflated.truncate(qsizetype(written));
    deflated.squeeze(); // held until the document is finished, so no larger than it is
    return PDFPicture{QSize(width, height), std::move(deflated), size};
}

QImage PDFPicture::printImage(QImage picture, QSizeF size)
{
    const double shown = size.width() / 72 * printResolution;
    if (shown < picture.width()) {
        const double factor = shown / picture.width();
        const QSize pixels(std::max(1, int(std::lround(picture.width() * factor))),
                           std::max(1, int(std::lround(picture.height() * factor))));
        picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    if (picture.hasAlphaChannel()) {
        QImage opaque(picture.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter(&opaque).drawImage(0, 0, picture);
        picture = std::move(opaque);
    }
    picture.convertTo(QImage::Format_RGB32);
    return picture;
}

} // namespace qv
