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

// Whether someone waits for the picture. Only then do a few threads of the encoder's own help with
// a large one: work in the background stays on its own bounded, low-priority threads.
enum class Urgency { background, awaited };

// PNG bytes of the pixels, made for speed: each row filtered "up" or not at all, whichever promises
// less, compressed at zlib's fastest level in strips (on a few threads at once when awaited). On
// screen content this is several times as fast as the usual settings, and the files are smaller
// than zlib's fastest level without filters. None for an empty or inconsistent buffer, or when
// memory runs out. Safe to call from several threads at once.
std::optional<QByteArray> encode(const Pixels& pixels, Urgency urgency = Urgency::background);

} // namespace qv::PNGEncoder
