#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace qv::PNGEncoder {

// How the pixels of a row lie in memory, byte by byte. The "x" layouts carry an unused byte and give
// an opaque picture; the "a" layouts give one with (straight, not premultiplied) alpha.
enum class PixelLayout { rgb, rgbx, rgba, bgrx, bgra, xrgb, argb };

struct Pixels {
    const uchar* data = nullptr;
    int width = 0;
    int height = 0;
    qsizetype bytesPerLine = 0;
    PixelLayout layout = PixelLayout::rgbx;
};

// PNG bytes of the pixels, made for speed: each row filtered "up" or not at all, whichever promises
// less, compressed at zlib's fastest level, a large picture in strips on a few threads at once. On
// screen content this is several times as fast as the usual settings, and the files are smaller
// than zlib's fastest level without filters. None for an empty or inconsistent buffer, or when
// memory runs out. Safe to call from several threads at once.
std::optional<QByteArray> encode(const Pixels& pixels);

} // namespace qv::PNGEncoder
