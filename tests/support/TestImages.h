#pragma once

#include <QImage>

// Pictures for tests of image code; header only, for test programs that link Qt GUI.
namespace qv::test {

// A picture whose every pixel differs from its neighbours: red is x, green is y, blue a mix.
inline QImage patternImage(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x * 7 + y * 13) % 256));
    }
    return image;
}

} // namespace qv::test
