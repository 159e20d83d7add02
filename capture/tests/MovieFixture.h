#pragma once

#include "linux/MovieWriter.h"

#include <QByteArrayList>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QtEndian>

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

// The types of a movie file's top-level boxes that lie whole in the file, in order, up to the first
// one cut off: "ftyp", "moov", then a "moof" and an "mdat" for each fragment written out.
inline QByteArrayList completeBoxes(const QString& path)
{
    QFile file(path);
    QByteArrayList types;
    if (!file.open(QIODevice::ReadOnly))
        return types;
    const qint64 fileSize = file.size();
    qint64 at = 0;
    while (file.seek(at)) {
        const QByteArray header = file.read(16);
        if (header.size() < 8)
            break;
        quint64 size = qFromBigEndian<quint32>(header.constData());
        quint64 headerSize = 8;
        if (size == 1 && header.size() == 16) {
            size = qFromBigEndian<quint64>(header.constData() + 8);
            headerSize = 16;
        }
        // Size 0 runs to the end of a file still being written; a box past the end is cut off.
        if (size < headerSize || size > quint64(fileSize - at))
            break;
        types.push_back(header.mid(4, 4));
        at += qint64(size);
    }
    return types;
}

// Whether two colours differ by at most `tolerance` in each channel (video compression moves them
// a little).
inline bool closeTo(QRgb actual, QRgb expected, int tolerance = 12)
{
    return std::abs(qRed(actual) - qRed(expected)) <= tolerance && std::abs(qGreen(actual) - qGreen(expected)) <= tolerance
           && std::abs(qBlue(actual) - qBlue(expected)) <= tolerance;
}

} // namespace qv::test
