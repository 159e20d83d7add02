#pragma once

#include "linux/MovieWriter.h"

#include <QColor>
#include <QImage>
#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace qv::test {

// Writes a movie of `seconds` at 30 frames a second whose pictures `draw` paints for each time.
inline void writeMovie(const QString& path, double seconds, const std::function<void(QImage&, double)>& draw,
                       QSize size = {320, 180})
{
    MovieWriter writer(path, {.size = size, .bitRate = 6000000, .realTime = false});
    QImage picture(size, QImage::Format_RGB32);
    const int frames = int(seconds * 30);
    for (int frame = 0; frame < frames; ++frame) {
        const double time = frame / 30.0;
        draw(picture, time);
        writer.append(picture, std::chrono::nanoseconds(std::int64_t(time * 1e9)));
    }
    writer.finish();
}

// Whether two colours differ by at most `tolerance` in each channel (video compression moves them
// a little).
inline bool closeTo(QRgb actual, QRgb expected, int tolerance = 12)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
           && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace qv::test
