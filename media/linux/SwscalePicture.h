#pragma once

extern "C" {
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QSize>

namespace qv {

// A picture converted by `context` (made for `size` and BGRA, Qt's RGB32 on little-endian
// machines) from planes `sourceHeight` rows high; null when it cannot be made. The converter's
// vector code writes rows in runs of 8 to 16 pixels and leaves the last few of a row unwritten
// where the row's stride cannot hold a run, or, given room for 8 more, writes up to 16 past the
// width: rows get room for 64 and the picture a spare row, and it is cut to its size.
inline QImage swscalePicture(SwsContext* context, const uint8_t* const planes[], const int strides[], int sourceHeight,
                             QSize size)
{
    const int paddedWidth = (size.width() + 63) / 64 * 64;
    QImage picture(paddedWidth, size.height() + 1, QImage::Format_RGB32);
    if (!context || picture.isNull())
        return {};
    uint8_t* const into[] = {picture.bits()};
    const int intoStrides[] = {int(picture.bytesPerLine())};
    if (sws_scale(context, planes, strides, 0, sourceHeight, into, intoStrides) <= 0)
        return {};
    return picture.copy(0, 0, size.width(), size.height());
}

} // namespace qv
