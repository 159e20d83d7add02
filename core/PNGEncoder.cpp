#include "PNGEncoder.h"

#include <QThreadPool>
#include <QtEndian>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace qv::PNGEncoder {

namespace {

// The largest width and height accepted, as common decoders accept them.
constexpr int maxSide = 1000000;
// zlib's fastest level: on filtered screen rows as fast as any and a few percent larger than the
// next levels.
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

// Pictures are compressed in horizontal strips on a few threads at once, joined into the one zlib
// stream that PNG holds: every strip but the last ends with a sync flush, so that it ends on a byte
// and not as the stream's final block. A strip is at least this many filtered bytes, so that a
// small picture stays on the caller's thread; there are more strips than threads, so that a thread
// that drew the plain parts of a screen takes another while one compresses its busy middle.
constexpr std::size_t leastStripBytes = std::size_t(512) << 10;
constexpr int mostStrips = 16;
// Threads that help the caller.
constexpr int helperCount = 3;
// Rows are filtered and handed to the compressor in batches of about this size.
constexpr std::size_t batchBytes = std::size_t(64) << 10;

struct Strip {
    int firstRow = 0;
    int endRow = 0;
    bool last = false;
    QByteArray deflated;
    quint32 adler = 1;
    bool ok = false;
};

struct EndDeflate {
    void operator()(z_stream* stream) const { deflateEnd(stream); }
};

// Feeds what the stream was given to the compressor, growing `out` as it fills.
bool deflateInto(z_stream& stream, QByteArray& out, qsizetype& used, int flush)
{
    for (;;) {
        // Room for a flush's marker, which zlib writes again when the output ends just before it.
        if (out.size() - used < 64)
            out.resize(out.size() * 2);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = uInt(std::min<qsizetype>(out.size() - used, std::numeric_limits<uInt>::max()));
        const int result = deflate(&stream, flush);
        used = reinterpret_cast<char*>(stream.next_out) - out.data();
        if (result == Z_STREAM_ERROR)
            return false;
        if (flush == Z_FINISH ? result == Z_STREAM_END : stream.avail_in == 0 && stream.avail_out > 0)
            return true;
    }
}

// Filters the strip's rows and compresses them as a raw deflate stream of their own.
void compressStrip(const Pixels& pixels, RowUnpacker unpack, std::size_t pixelBytes, Strip& strip)
{
    const std::size_t rowBytes = pixelBytes + 1;
    z_stream stream{};
    if (deflateInit2(&stream, compressionLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    const std::unique_ptr<z_stream, EndDeflate> ending(&stream);
    const std::size_t stripBytes = rowBytes * std::size_t(strip.endRow - strip.firstRow);
    // Screens compress several times over, and the buffer grows when one does not: room for the
    // worst case would hold a picture's size in buffers for every picture being encoded.
    strip.deflated = QByteArray(qsizetype(stripBytes / 4) + 64, Qt::Uninitialized);
    qsizetype used = 0;
    // This row and the one above it, unpacked; the row above the picture is zeros.
    const std::unique_ptr<uchar[]> rows(new uchar[2 * pixelBytes]());
    uchar* row = rows.get();
    uchar* above = rows.get() + pixelBytes;
    if (strip.firstRow > 0)
        unpack(pixels.data + qsizetype(strip.firstRow - 1) * pixels.bytesPerLine, pixels.width, above);
    const int batchRows = int(std::max<std::size_t>(1, batchBytes / rowBytes));
    const std::unique_ptr<uchar[]> batch(new uchar[std::size_t(batchRows) * rowBytes]);
    for (int y = strip.firstRow; y < strip.endRow;) {
        const int rowsNow = std::min(batchRows, strip.endRow - y);
        for (int i = 0; i < rowsNow; ++i, ++y) {
            unpack(pixels.data + qsizetype(y) * pixels.bytesPerLine, pixels.width, row);
            filterRow(row, above, pixelBytes, batch.get() + std::size_t(i) * rowBytes);
            std::swap(row, above);
        }
        const std::size_t bytes = std::size_t(rowsNow) * rowBytes;
        strip.adler = quint32(libdeflate_adler32(strip.adler, batch.get(), bytes));
        stream.next_in = batch.get();
        stream.avail_in = uInt(bytes);
        if (!deflateInto(stream, strip.deflated, used, Z_NO_FLUSH))
            return;
    }
    if (!deflateInto(stream, strip.deflated, used, strip.last ? Z_FINISH : Z_SYNC_FLUSH))
        return;
    strip.deflated.resize(used);
    strip.ok = true;
}

// The strips of one picture, shared by the thread that encodes it and the helpers it asked for.
// Each takes the next strip not yet taken, so the caller never waits for a helper that has not
// started: it compresses the rest itself.
struct StripWork {
    StripWork(const Pixels& pixels, RowUnpacker unpack, std::size_t pixelBytes, int count)
        : pixels(pixels), unpack(unpack), pixelBytes(pixelBytes), strips(std::size_t(count))
    {
        for (int i = 0; i < count; ++i) {
            strips[std::size_t(i)].firstRow = int(qint64(pixels.height) * i / count);
            strips[std::size_t(i)].endRow = int(qint64(pixels.height) * (i + 1) / count);
        }
        strips.back().last = true;
    }

    // Compresses strips until none is left untaken.
    void work()
    {
        for (std::size_t i = next++; i < strips.size(); i = next++) {
            try {
                compressStrip(pixels, unpack, pixelBytes, strips[i]);
            } catch (const std::bad_alloc&) {
                // The strip stays not ok.
            }
            const std::lock_guard lock(mutex);
            if (++finished == strips.size())
                allFinished.notify_all();
        }
    }

    void waitForAll()
    {
        std::unique_lock lock(mutex);
        allFinished.wait(lock, [this] { return finished == strips.size(); });
    }

    const Pixels pixels;
    const RowUnpacker unpack;
    const std::size_t pixelBytes;
    std::vector<Strip> strips;
    std::atomic<std::size_t> next = 0;
    std::mutex mutex;
    std::condition_variable allFinished;
    std::size_t finished = 0;
};

// A few threads of the encoder's own. A thread takes the priority of the thread that makes it, and
// only awaited pictures start them: a step's screenshot, written at the program's normal priority.
struct Helpers : QThreadPool {
    Helpers() { setMaxThreadCount(helperCount); }
};

// Appends the picture's filtered rows as one zlib stream; false when memory ran out.
bool appendCompressedRows(QByteArray& png, const Pixels& pixels, RowUnpacker unpack, std::size_t pixelBytes,
                          Urgency urgency)
{
    const std::size_t filteredBytes = (pixelBytes + 1) * std::size_t(pixels.height);
    const int count = int(std::clamp<std::size_t>(filteredBytes / leastStripBytes, 1,
                                                  std::size_t(std::min(mostStrips, pixels.height))));
    const auto work = std::make_shared<StripWork>(pixels, unpack, pixelBytes, count);
    static Helpers helpers;
    const int helping = urgency == Urgency::awaited ? std::min(count - 1, helperCount) : 0;
    try {
        for (int i = 0; i < helping; ++i)
            helpers.start([work] { work->work(); });
    } catch (const std::bad_alloc&) {
        // The strips no helper takes are compressed here; the pixels must outlive every strip taken.
    }
    work->work();
    work->waitForAll();

    qsizetype size = png.size() + 2 + 4 + 12;
    for (const Strip& strip : work->strips) {
        if (!strip.ok)
            return false;
        size += strip.deflated.size();
    }
    png.reserve(size);
    // zlib's head: deflate with a 32 KiB window, the fastest compression.
    png.append("\x78\x01", 2);
    uLong adler = 1;
    for (Strip& strip : work->strips) {
        png.append(strip.deflated);
        // A helper still queued keeps the work until it runs; the bytes need not wait for it.
        strip.deflated = QByteArray();
        const auto stripBytes = z_off_t((pixelBytes + 1) * std::size_t(strip.endRow - strip.firstRow));
        adler = strip.firstRow == 0 ? strip.adler : adler32_combine(adler, strip.adler, stripBytes);
    }
    uchar check[4];
    qToBigEndian(quint32(adler), check);
    png.append(reinterpret_cast<const char*>(check), 4);
    return true;
}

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

std::optional<QByteArray> encode(const Pixels& pixels, Urgency urgency)
{
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0 || pixels.width > maxSide || pixels.height > maxSide
        || pixels.bytesPerLine < qsizetype(pixels.width) * sourceBytes(pixels.layout))
        return std::nullopt;
    const bool alpha = hasAlpha(pixels.layout);
    try {
        QByteArray png("\x89PNG\r\n\x1a\n", 8);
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
        if (!appendCompressedRows(png, pixels, rowUnpacker(pixels.layout), std::size_t(pixels.width) * (alpha ? 4 : 3),
                                  urgency))
            return std::nullopt;
        if (!endChunk(png, data))
            return std::nullopt;
        endChunk(png, beginChunk(png, "IEND"));
        return png;
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
}

} // namespace qv::PNGEncoder
