#include "PNGEncoder.h"

#include <QtEndian>

#include <libdeflate.h>
#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace qv::PNGEncoder {

namespace {

// The largest width and height accepted, as common decoders accept them.
constexpr int maxSide = 1000000;
// libdeflate's fastest level: on filtered screen rows its files are smaller than zlib's fast
// levels give, for half of zlib's work.
constexpr int compressionLevel = 1;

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

// Memory of its own pages, in huge pages where the system grants them. The program's heap maps a
// block this size afresh each time, and faulting in a screenful of 4 KiB pages cost more than
// compressing it. Where the kernel compacts memory for such a fault (defrag "madvise"), a fragmented
// machine could stall it; on a busy one up for most of a day, hundreds of encodes met no such stall
// and no fallback to small pages, while the faults saved are certain.
class PageBuffer {
public:
    explicit PageBuffer(std::size_t size)
    {
        constexpr std::size_t hugePage = std::size_t(2) << 20;
        m_size = (size + hugePage - 1) / hugePage * hugePage;
        // Mapped a huge page larger, then cut to a huge page's boundary.
        const std::size_t mapped = m_size + hugePage;
        void* start = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED)
            throw std::bad_alloc();
        auto* first = static_cast<uchar*>(start);
        const std::size_t lead = (hugePage - reinterpret_cast<std::uintptr_t>(first) % hugePage) % hugePage;
        if (lead > 0)
            munmap(first, lead);
        munmap(first + lead + m_size, mapped - lead - m_size);
        m_data = first + lead;
        madvise(m_data, m_size, MADV_HUGEPAGE);
    }
    ~PageBuffer() { munmap(m_data, m_size); }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;

    uchar* data() const { return m_data; }

private:
    uchar* m_data = nullptr;
    std::size_t m_size = 0;
};

struct FreeCompressor {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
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
    const auto* typeAndData = reinterpret_cast<const uchar*>(png.constData() + start + 4);
    uchar crc[4];
    qToBigEndian(quint32(libdeflate_crc32(0, typeAndData, std::size_t(length) + 4)), crc);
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
    const std::size_t rowBytes = pixelBytes + 1;
    const std::size_t filteredBytes = rowBytes * std::size_t(pixels.height);
    try {
        // The compressor takes the filtered picture in one piece.
        const PageBuffer filtered(filteredBytes);
        // This row and the one above it, unpacked; the row above the picture is zeros.
        const std::unique_ptr<uchar[]> rows(new uchar[2 * pixelBytes]());
        uchar* row = rows.get();
        uchar* above = rows.get() + pixelBytes;
        for (int y = 0; y < pixels.height; ++y) {
            unpack(pixels.data + qsizetype(y) * pixels.bytesPerLine, pixels.width, row);
            filterRow(row, above, pixelBytes, filtered.data() + std::size_t(y) * rowBytes);
            std::swap(row, above);
        }
        const std::unique_ptr<libdeflate_compressor, FreeCompressor> compressor(
            libdeflate_alloc_compressor(compressionLevel));
        if (!compressor)
            return std::nullopt;

        QByteArray png("\x89PNG\r\n\x1a\n", 8);
        const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), filteredBytes);
        // The signature, IHDR, IDAT's head, the compressed data and what follows it.
        png.reserve(8 + 25 + 8 + qsizetype(bound) + 4 + 12);
        const qsizetype header = beginChunk(png, "IHDR");
        uchar size[8];
        qToBigEndian(quint32(pixels.width), size);
        qToBigEndian(quint32(pixels.height), size + 4);
        png.append(reinterpret_cast<const char*>(size), 8);
        png.append(char(8));             // bits a channel
        png.append(char(alpha ? 6 : 2)); // RGBA or RGB
        png.append(3, '\0');             // deflate, adaptive filters, not interlaced
        endChunk(png, header);
        const qsizetype data = beginChunk(png, "IDAT");
        // Compressed in place, behind the chunk's head.
        const qsizetype deflatedAt = png.size();
        png.resize(deflatedAt + qsizetype(bound));
        const std::size_t deflatedBytes = libdeflate_zlib_compress(compressor.get(), filtered.data(), filteredBytes,
                                                                   png.data() + deflatedAt, bound);
        if (deflatedBytes == 0)
            return std::nullopt;
        png.resize(deflatedAt + qsizetype(deflatedBytes));
        if (!endChunk(png, data))
            return std::nullopt;
        endChunk(png, beginChunk(png, "IEND"));
        // Gives back the room the compressor did not use (in place: no copy).
        png.squeeze();
        return png;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace qv::PNGEncoder
