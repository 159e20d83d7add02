#pragma once

#include <QByteArrayView>
#include <QImage>

#include <optional>

namespace qv::PNGDecoder {

// The picture in PNG bytes of the plain kind screenshots are (the program's own and most other
// programs'): 8 bits a sample, RGB or RGBA, not interlaced, with no chunks but the image data and
// the pixel density. Inflated in one go with libdeflate, which on screen content is several times
// as fast as the general reader's zlib. Pixels, format (RGB32 or ARGB32) and density come out as
// the general reader gives them. None for anything else, a picture of more than `maximumPixels`,
// or bytes that are damaged in any way (checksums included): the general reader then decides.
// Safe to call from several threads at once.
std::optional<QImage> decode(QByteArrayView bytes, qint64 maximumPixels);

// Whether the bytes begin as a PNG file does.
bool hasSignature(QByteArrayView bytes);

} // namespace qv::PNGDecoder
