#include "GreyEnlargement.h"

#include <cstdint>
#include <vector>

namespace qv {

namespace {

// Where each of `to` pixels samples a line of `from` pixels: the first of the two it lies between,
// and the second's weight out of 256 (0 at either end, where it takes the end pixel itself).
struct Samples {
    std::vector<int> first;
    std::vector<int> weight;
};

Samples samples(int from, int to)
{
    Samples result{std::vector<int>(std::size_t(to)), std::vector<int>(std::size_t(to))};
    // 16.16 fixed point, as Qt counts: the centre of each new pixel in the old ones' coordinates.
    std::int64_t position = 0x8000LL * from / to - 0x8000;
    const std::int64_t step = (std::int64_t(from) << 16) / to;
    for (int i = 0; i < to; ++i, position += step) {
        const int pixel = int(position >> 16);
        if (pixel < 0)
            continue; // first 0, weight 0
        if (pixel >= from - 1) {
            result.first[std::size_t(i)] = from - 1;
            continue;
        }
        result.first[std::size_t(i)] = pixel;
        result.weight[std::size_t(i)] = int((position >> 8) & 0xff);
    }
    return result;
}

uchar mix(int a, int b, int weight)
{
    return uchar((a * (256 - weight) + b * weight) >> 8);
}

} // namespace

QImage enlargedGrey(const QImage& grey, QSize size, int margin)
{
    if (grey.format() != QImage::Format_Grayscale8 || grey.isNull() || size.width() < grey.width()
        || size.height() < grey.height() || margin < 0)
        return {};
    QImage framed(size.width() + 2 * margin, size.height() + 2 * margin, QImage::Format_Grayscale8);
    if (framed.isNull())
        return {};
    const Samples across = samples(grey.width(), size.width());
    const Samples down = samples(grey.height(), size.height());
    // One row mixed down, then across it.
    std::vector<uchar> column(std::size_t(grey.width()));
    for (int y = 0; y < size.height(); ++y) {
        const uchar* upper = grey.constScanLine(down.first[std::size_t(y)]);
        const int downWeight = down.weight[std::size_t(y)];
        const uchar* row = upper;
        if (downWeight > 0) {
            const uchar* lower = grey.constScanLine(down.first[std::size_t(y)] + 1);
            for (int x = 0; x < grey.width(); ++x)
                column[std::size_t(x)] = mix(upper[x], lower[x], downWeight);
            row = column.data();
        }
        uchar* out = framed.scanLine(y + margin) + margin;
        for (int x = 0; x < size.width(); ++x) {
            const int first = across.first[std::size_t(x)];
            const int weight = across.weight[std::size_t(x)];
            out[x] = weight > 0 ? mix(row[first], row[first + 1], weight) : row[first];
        }
    }
    return framed;
}

} // namespace qv
