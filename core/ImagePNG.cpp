#include "ImagePNG.h"

#include "PNGEncoder.h"

#include <QSysInfo>

namespace qv {

namespace {

// The byte order in memory of Qt's 32-bit pixel words (0xAARRGGBB).
struct WordLayout {
    PNGEncoder::PixelLayout opaque;
    PNGEncoder::PixelLayout withAlpha;
};
constexpr WordLayout wordLayout = QSysInfo::ByteOrder == QSysInfo::LittleEndian
    ? WordLayout{PNGEncoder::PixelLayout::bgrx, PNGEncoder::PixelLayout::bgra}
    : WordLayout{PNGEncoder::PixelLayout::xrgb, PNGEncoder::PixelLayout::argb};

// For pictures in one of Qt's 32-bit word formats.
bool isOpaque(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32)
        return true;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 255)
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<QByteArray> imagePNG(const QImage& image, PNGEncoder::Urgency urgency)
{
    if (image.isNull())
        return std::nullopt;
    QImage pixels = image;
    if (pixels.format() != QImage::Format_RGB32 && pixels.format() != QImage::Format_ARGB32
        && pixels.format() != QImage::Format_ARGB32_Premultiplied)
        pixels = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    // Screenshots and compositions are opaque almost always; three bytes a pixel encode faster.
    const bool opaque = isOpaque(pixels);
    if (!opaque && pixels.format() == QImage::Format_ARGB32_Premultiplied)
        pixels = pixels.convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull())
        return std::nullopt;
    return PNGEncoder::encode({.data = pixels.constBits(),
                               .width = pixels.width(),
                               .height = pixels.height(),
                               .bytesPerLine = pixels.bytesPerLine(),
                               .layout = opaque ? wordLayout.opaque : wordLayout.withAlpha},
                              urgency);
}

} // namespace qv
