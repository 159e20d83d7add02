#include "PNGDecoder.h"

#include <QByteArray>
#include <QPoint>
#include <QtEndian>

#include <libdeflate.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace qv::PNGDecoder {

namespace {

constexpr uchar signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

struct Header {
    int width = 0;
    int height = 0;
    int pixelBytes = 0; // 3 for RGB, 4 for RGBA
};

struct FreeDecompressor {
    void operator()(libdeflate_decompressor* decompressor) const { libdeflate_free_decompressor(decompressor); }
};

std::optional<Header> readHeader(const uchar* body, quint32 length, qint64 maximumPixels)
{
    if (length != 13)
        return std::nullopt;
    const quint32 width = qFromBigEndian<quint32>(body);
    const quint32 height = qFromBigEndian<quint32>(body + 4);
    const uchar bitDepth = body[8], colourType = body[9], compression = body[10], filter = body[11],
                interlace = body[12];
    if (width == 0 || height == 0 || qint64(width) * qint64(height) > maximumPixels)
        return std::nullopt;
    if (bitDepth != 8 || (colourType != 2 && colourType != 6) || compression != 0 || filter != 0 || interlace != 0)
        return std::nullopt;
    return Header{int(width), int(height), colourType == 6 ? 4 : 3};
}

uchar paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left), toUp = std::abs(estimate - up),
              toUpLeft = std::abs(estimate - upLeft);
    // Written to compile without jumps.
    const int nearer = toUp <= toUpLeft ? up : upLeft;
    return uchar(toLeft <= toUp && toLeft <= toUpLeft ? left : nearer);
}

// Undoes a row's filter from `in` into `out`; `above` is the row above, already undone (zeros for
// the first). The pixel on the left is kept at hand rather than read back from the row just written.
template<int PixelBytes>
bool unfilter(uchar filter, const uchar* in, uchar* out, const uchar* above, qsizetype size)
{
    int left[PixelBytes] = {};
    int upLeft[PixelBytes] = {};
    switch (filter) {
    case 0:
        std::memcpy(out, in, std::size_t(size));
        return true;
    case 1:
        for (qsizetype i = 0; i < size; i += PixelBytes) {
            for (int c = 0; c < PixelBytes; ++c)
                left[c] = out[i + c] = uchar(in[i + c] + left[c]);
        }
        return true;
    case 2:
        for (qsizetype i = 0; i < size; ++i)
            out[i] = uchar(in[i] + above[i]);
        return true;
    case 3:
        for (qsizetype i = 0; i < size; i += PixelBytes) {
            for (int c = 0; c < PixelBytes; ++c)
                left[c] = out[i + c] = uchar(in[i + c] + (left[c] + above[i + c]) / 2);
        }
        return true;
    case 4:
        for (qsizetype i = 0; i < size; i += PixelBytes) {
            for (int c = 0; c < PixelBytes; ++c) {
                const int up = above[i + c];
                left[c] = out[i + c] = uchar(in[i + c] + paeth(left[c], up, upLeft[c]));
                upLeft[c] = up;
            }
        }
        return true;
    default:
        return false;
    }
}

std::optional<QImage> pixels(const Header& header, const QByteArray& compressed)
{
    QImage image(header.width, header.height, header.pixelBytes == 4 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    if (image.isNull())
        return std::nullopt;
    const qsizetype rowBytes = qsizetype(header.width) * header.pixelBytes;
    const std::size_t size = std::size_t(header.height) * std::size_t(rowBytes + 1);
    const auto pictureBytes = std::size_t(image.sizeInBytes());
    // RGB rows are inflated into the end of the picture itself, which is larger: a row of pixels
    // written from the front never reaches a row not yet read, and the picture costs no more memory
    // than it takes. RGBA rows (one byte longer each) take a buffer of their own.
    std::unique_ptr<uchar[]> ownBuffer;
    uchar* raw = nullptr;
    if (size <= pictureBytes) {
        raw = image.bits() + (pictureBytes - size);
    } else {
        ownBuffer.reset(new (std::nothrow) uchar[size]);
        raw = ownBuffer.get();
    }
    const std::unique_ptr<uchar[]> rows(new (std::nothrow) uchar[2 * std::size_t(rowBytes)]());
    const std::unique_ptr<libdeflate_decompressor, FreeDecompressor> decompressor(libdeflate_alloc_decompressor());
    if (!raw || !rows || !decompressor)
        return std::nullopt;
    std::size_t inflated = 0;
    if (libdeflate_zlib_decompress(decompressor.get(), compressed.constData(), std::size_t(compressed.size()), raw,
                                   size, &inflated)
            != LIBDEFLATE_SUCCESS
        || inflated != size)
        return std::nullopt;

    uchar* above = rows.get(); // zeros for the first row
    uchar* row = above + rowBytes;
    for (int y = 0; y < header.height; ++y) {
        const uchar* filtered = raw + std::size_t(y) * std::size_t(rowBytes + 1);
        if (!(header.pixelBytes == 4 ? unfilter<4>(filtered[0], filtered + 1, row, above, rowBytes)
                                     : unfilter<3>(filtered[0], filtered + 1, row, above, rowBytes)))
            return std::nullopt;
        const uchar* in = row;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        if (header.pixelBytes == 4) {
            for (int x = 0; x < header.width; ++x, in += 4)
                out[x] = qRgba(in[0], in[1], in[2], in[3]);
        } else {
            for (int x = 0; x < header.width; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        }
        std::swap(above, row);
    }
    return image;
}

} // namespace

bool hasSignature(QByteArrayView bytes)
{
    return bytes.size() >= qsizetype(sizeof signature) && std::memcmp(bytes.data(), signature, sizeof signature) == 0;
}

std::optional<QImage> decode(QByteArrayView bytes, qint64 maximumPixels)
{
    if (!hasSignature(bytes))
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype size = bytes.size();
    std::optional<Header> header;
    QByteArray compressed;
    std::optional<QPoint> density; // dots per metre
    qsizetype at = sizeof signature;
    for (;;) {
        if (size - at < 12)
            return std::nullopt;
        const quint32 length = qFromBigEndian<quint32>(data + at);
        if (qint64(length) > size - at - 12)
            return std::nullopt;
        const uchar* type = data + at + 4;
        const uchar* body = type + 4;
        if (libdeflate_crc32(0, type, std::size_t(length) + 4) != qFromBigEndian<quint32>(body + length))
            return std::nullopt;
        at += 12 + qsizetype(length);
        const QByteArrayView name(type, 4);
        if (!header) {
            if (name != "IHDR" || !(header = readHeader(body, length, maximumPixels)))
                return std::nullopt;
        } else if (name == "IDAT") {
            compressed.append(reinterpret_cast<const char*>(body), qsizetype(length));
        } else {
            if (name == "IEND" && length == 0)
                break;
            // Nothing but the end follows the image data, so that it is one run of chunks; and one
            // density before it, as the general reader takes it.
            if (name != "pHYs" || length != 9 || compressed.size() > 0 || density)
                return std::nullopt;
            const quint32 x = qFromBigEndian<quint32>(body), y = qFromBigEndian<quint32>(body + 4);
            if (x > 0x7fffffff || y > 0x7fffffff)
                return std::nullopt;
            // Only a density in metres counts.
            density = body[8] == 1 ? QPoint(int(x), int(y)) : QPoint();
        }
    }
    if (compressed.isEmpty())
        return std::nullopt;
    std::optional<QImage> image = pixels(*header, compressed);
    if (image && density) {
        image->setDotsPerMeterX(density->x());
        image->setDotsPerMeterY(density->y());
    }
    return image;
}

} // namespace qv::PNGDecoder
