#pragma once

extern "C" {
#include <libswscale/swscale.h>
}

#include <QImage>
#include <QSize>

namespace qv {

// A picture converted by `context` (made for `size` and BGRA, Qt's RGB32 on little-endian
// machines) from planes `sourceHeight` rows high; null when it cannot be made. The converter writes
// rows in whole runs of 8 pixels and leaves the last few of a row unwritten where the row's stride
// cannot hold the run, so rows are given room for it.
inline QImage swscalePicture(SwsContext* context, const uint8_t* const planes[], const int strides[], int sourceHeight,
                             QSize size)
{
    const int paddedWidth = (size.width() + 7) / 8 * 8;
    QImage picture(paddedWidth, size.height(), QImage::Format_RGB32);
    if (!context || picture.isNull())
        return {};
    uint8_t* const into[] = {picture.bits()};
    const int intoStrides[] = {int(picture.bytesPerLine())};
    if (sws_scale(context, planes, strides, 0, sourceHeight, into, intoStrides) <= 0)
        return {};
    return paddedWidth == size.width() ? picture : picture.copy(0, 0, size.width(), size.height());
}

} // namespace qv
