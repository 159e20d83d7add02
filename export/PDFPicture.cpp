#include "PDFPicture.h"

#include <QPainter>

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <vector>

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
    const QImage image = printImage(std::move(picture), size);
    if (image.isNull())
        return std::nullopt;
    // Row by row, so that no copy of the whole picture is made on the way; at the level Qt's PDF
    // writer compresses its own pictures with.
    z_stream stream{};
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK)
        return std::nullopt;
    const qsizetype step = 256 * 1024;
    QByteArray deflated;
    std::vector<uchar> row(std::size_t(image.width()) * 3);
    bool ok = true;
    for (int y = 0; y < image.height() && ok; ++y) {
        const auto* pixel = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* out = row.data();
        for (int x = 0; x < image.width(); ++x, ++pixel) {
            *out++ = uchar(qRed(*pixel));
            *out++ = uchar(qGreen(*pixel));
            *out++ = uchar(qBlue(*pixel));
        }
        stream.next_in = row.data();
        stream.avail_in = uInt(row.size());
        const int flush = y + 1 == image.height() ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        do {
            if (stream.avail_out == 0) {
                deflated.resize(deflated.size() + step);
                stream.next_out = reinterpret_cast<Bytef*>(deflated.data()) + stream.total_out;
                stream.avail_out = uInt(step);
            }
            result = deflate(&stream, flush);
        } while (result == Z_OK && (stream.avail_in > 0 || stream.avail_out == 0 || flush == Z_FINISH));
        ok = flush == Z_FINISH ? result == Z_STREAM_END : result == Z_OK || result == Z_BUF_ERROR;
    }
    deflated.truncate(qsizetype(stream.total_out));
    deflateEnd(&stream);
    if (!ok)
        return std::nullopt;
    deflated.squeeze(); // held until the document is finished, so no larger than it is
    return PDFPicture{image.size(), std::move(deflated), size};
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
