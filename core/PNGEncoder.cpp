#include "PNGEncoder.h"

#include <QtEndian>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace qv::PNGEncoder {

namespace {

// The largest width and height accepted, as common decoders accept them.
constexpr int maxSide = 1000000;
// zlib's second-fastest level: on filtered screen rows clearly smaller than its fastest, at almost
// the same speed.
constexpr int compressionLevel = 2;
// Pictures of at least this many rows a stripe are compressed in stripes side by side, at most this
// many: a 1080p screenshot in a quarter of the time.
constexpr int minStripeRows = 128;
constexpr unsigned maxStripes = 4;

// One row's pixels in PNG's byte order (RGB or RGBA).
template<int SourceBytes, int Red, int Green, int Blue, int Alpha>
void unpackRow(const uchar* row, int width, uchar* out)
{
    for (int x = 0; x < width; ++x, row += SourceBytes) {
        *out++ = row[Red];
        *out++ = row[Green];
        *out++ = row[Blue];
        if constexpr (Alpha >= 0)
            *out++ = row[Alpha];
    }
}

using RowUnpacker = void (*)(const uchar*, int, uchar*);

RowUnpacker rowUnpacker(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::rgb:
        return unpackRow<3, 0, 1, 2, -1>;
    case PixelLayout::rgbx:
        return unpackRow<4, 0, 1, 2, -1>;
    case PixelLayout::rgba:
        return unpackRow<4, 0, 1, 2, 3>;
    case PixelLayout::bgrx:
        return unpackRow<4, 2, 1, 0, -1>;
    case PixelLayout::bgra:
        return unpackRow<4, 2, 1, 0, 3>;
    case PixelLayout::xrgb:
        return unpackRow<4, 1, 2, 3, -1>;
    case PixelLayout::argb:
        return unpackRow<4, 1, 2, 3, 0>;
    }
    return nullptr;
}

int sourceBytes(PixelLayout layout)
{
    return layout == PixelLayout::rgb ? 3 : 4;
}

bool hasAlpha(PixelLayout layout)
{
    return layout == PixelLayout::rgba || layout == PixelLayout::bgra || layout == PixelLayout::argb;
}

// A row of `size` bytes filtered "up" (each byte less the one above it) where that promises the
// smaller result and left as it is ("none") elsewhere, by the usual measure: the smaller sum of the
// bytes' magnitudes as signed numbers. On screens most of a row repeats the row above, which "up"
// turns into zeros; rows of text on a plain ground compress better as they are. `out` takes the
// filter's byte and then the row.
void filterRow(const uchar* row, const uchar* above, std::size_t size, uchar* out)
{
    unsigned plainCost = 0;
    unsigned upCost = 0;
    uchar* up = out + 1;
    for (std::size_t i = 0; i < size; ++i) {
        const uchar difference = uchar(row[i] - above[i]);
        up[i] = difference;
        plainCost += unsigned(std::abs(int(static_cast<signed char>(row[i]))));
        upCost += unsigned(std::abs(int(static_cast<signed char>(difference))));
    }
    out[0] = 2;
    if (plainCost < upCost) {
        out[0] = 0;
        std::memcpy(up, row, size);
    }
}

// The rows [first, end) filtered and compressed into a piece of one deflate stream: the pieces of
// the stripes, one after the other, make the whole stream. A piece but the last ends on a byte
// boundary without ending the stream. Rows go to zlib a few at a time, so that nothing but the
// compressed bytes grows with the picture.
struct Stripe {
    int first = 0;
    int end = 0;
    bool last = false;
    std::vector<uchar> deflated;
    uLong adler = adler32_z(0, nullptr, 0);
    std::size_t filteredBytes = 0;
    bool failed = false;

    void run(const Pixels& pixels, RowUnpacker unpack, std::size_t pixelBytes) noexcept
    {
        z_stream stream{};
        if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            failed = true;
            return;
        }
        try {
            compress(stream, pixels, unpack, pixelBytes);
        } catch (const std::bad_alloc&) {
            failed = true;
        }
        deflateEnd(&stream);
    }

private:
    void compress(z_stream& stream, const Pixels& pixels, RowUnpacker unpack, std::size_t pixelBytes)
    {
        const std::size_t rowBytes = pixelBytes + 1;
        const int batchRows = int(std::max<std::size_t>(1, (std::size_t(64) << 10) / rowBytes));
        const std::unique_ptr<uchar[]> batch(new uchar[rowBytes * std::size_t(batchRows)]);
        // This row and the one above it, unpacked; the row above the picture is zeros.
        const std::unique_ptr<uchar[]> rows(new uchar[2 * pixelBytes]());
        uchar* row = rows.get();
        uchar* above = rows.get() + pixelBytes;
        if (first > 0)
            unpack(pixels.data + qsizetype(first - 1) * pixels.bytesPerLine, pixels.width, above);
        uchar out[1 << 16];
        for (int y = first; y < end;) {
            const int count = std::min(batchRows, end - y);
            for (int i = 0; i < count; ++i, ++y) {
                unpack(pixels.data + qsizetype(y) * pixels.bytesPerLine, pixels.width, row);
                filterRow(row, above, pixelBytes, batch.get() + std::size_t(i) * rowBytes);
                std::swap(row, above);
            }
            const std::size_t bytes = rowBytes * std::size_t(count);
            adler = adler32_z(adler, batch.get(), bytes);
            filteredBytes += bytes;
            stream.next_in = batch.get();
            stream.avail_in = uInt(bytes);
            const int flush = y < end ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
            int result = Z_OK;
            do {
                stream.next_out = out;
                stream.avail_out = sizeof out;
                result = deflate(&stream, flush);
                if (result == Z_STREAM_ERROR) {
                    failed = true;
                    return;
                }
                deflated.insert(deflated.end(), out, out + (sizeof out - stream.avail_out));
            } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
        }
    }
};

// Starts a chunk: a place for its length, and its type. Returns where it starts.
qsizetype beginChunk(QByteArray& png, const char* type)
{
    const qsizetype start = png.size();
    png.append(4, '\0');
    png.append(type, 4);
    return start;
}

// Ends the chunk begun at `start` with what was appended since: fills in its length and appends its
// check sum. False when it is longer than a chunk may be.
bool endChunk(QByteArray& png, qsizetype start)
{
    const qsizetype length = png.size() - start - 8;
    if (length > 0x7FFFFFFF)
        return false;
    qToBigEndian(quint32(length), png.data() + start);
    const auto* typeAndData = reinterpret_cast<const Bytef*>(png.constData() + start + 4);
    uchar crc[4];
    qToBigEndian(quint32(crc32_z(crc32_z(0, nullptr, 0), typeAndData, std::size_t(length) + 4)), crc);
    png.append(reinterpret_cast<const char*>(crc), 4);
    return true;
}

} // namespace

std::optional<QByteArray> encode(const Pixels& pixels)
{
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || pixels.width > maxSide || pixels.height > maxSide
        || pixels.bytesPerLine < qsizetype(pixels.width) * sourceBytes(pixels.layout))
        return std::nullopt;
    const RowUnpacker unpack = rowUnpacker(pixels.layout);
    const bool alpha = hasAlpha(pixels.layout);
    const std::size_t pixelBytes = std::size_t(pixels.width) * (alpha ? 4 : 3);
    const unsigned stripeCount = std::clamp(std::min(unsigned(pixels.height / minStripeRows),
                                                     std::max(1u, std::thread::hardware_concurrency())),
                                            1u, maxStripes);
    try {
        std::vector<Stripe> stripes(stripeCount);
        for (unsigned i = 0; i < stripeCount; ++i) {
            stripes[i].first = int(qint64(pixels.height) * i / stripeCount);
            stripes[i].end = int(qint64(pixels.height) * (i + 1) / stripeCount);
            stripes[i].last = i + 1 == stripeCount;
        }
        std::vector<std::thread> helpers;
        helpers.reserve(stripeCount);
        for (unsigned i = 1; i < stripeCount; ++i) {
            try {
                helpers.emplace_back([&, i] { stripes[i].run(pixels, unpack, pixelBytes); });
            } catch (const std::exception&) {
                stripes[i].run(pixels, unpack, pixelBytes); // no thread to be had: here, then
            }
        }
        stripes[0].run(pixels, unpack, pixelBytes);
        for (std::thread& helper : helpers)
            helper.join();

        std::size_t deflatedBytes = 0;
        uLong adler = adler32_z(0, nullptr, 0);
        for (const Stripe& stripe : stripes) {
            if (stripe.failed)
                return std::nullopt;
            deflatedBytes += stripe.deflated.size();
            adler = adler32_combine(adler, stripe.adler, z_off_t(stripe.filteredBytes));
        }

        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        png.reserve(qsizetype(deflatedBytes) + 64);
        const qsizetype header = beginChunk(png, "IHDR");
        uchar size[8];
        qToBigEndian(quint32(pixels.width), size);
        qToBigEndian(quint32(pixels.height), size + 4);
        png.append(reinterpret_cast<const char*>(size), 8);
        png.append(char(8));             // bits a channel
        png.append(char(alpha ? 6 : 2)); // RGBA or RGB
        png.append(3, '\0');             // deflate, adaptive filters, not interlaced
        endChunk(png, header);
        // One zlib stream: its header (deflate, 32 KB window, a fast level), the stripes' pieces and
        // the check sum of everything they hold.
        const qsizetype data = beginChunk(png, "IDAT");
        png.append("\x78\x5E", 2);
        for (const Stripe& stripe : stripes)
            png.append(reinterpret_cast<const char*>(stripe.deflated.data()), qsizetype(stripe.deflated.size()));
        uchar checksum[4];
        qToBigEndian(quint32(adler), checksum);
        png.append(reinterpret_cast<const char*>(checksum), 4);
        if (!endChunk(png, data))
            return std::nullopt;
        endChunk(png, beginChunk(png, "IEND"));
        return png;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace qv::PNGEncoder
