#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <optional>

// Decodes screenshots and other pictures from files or bytes that may come from anywhere: the
// content decides the format, never the name; the pixel size is checked before anything is decoded,
// so a small file claiming a huge picture costs nothing; the file's orientation is applied; pixels
// come out in sRGB. Nothing throws: what cannot be decoded within these limits gives no picture.
// Every function may run on any thread.
namespace qv::ImageDecoding {

// How large a picture is decoded at all; larger ones give no picture.
inline constexpr qint64 maximumDecodedPixels = qint64(1) << 26;

// The image in the file, decoded no larger than `maxPixel` on its longer side.
std::optional<QImage> loadImage(const QString& path, double maxPixel);
// The image in the file at full size.
std::optional<QImage> loadImage(const QString& path);
// The image encoded in the bytes at full size.
std::optional<QImage> decodeImage(const QByteArray& bytes);
// The pixel size of the image in the file, without decoding it; as the loaders will return it.
std::optional<QSize> imagePixelSize(const QString& path);

} // namespace qv::ImageDecoding
