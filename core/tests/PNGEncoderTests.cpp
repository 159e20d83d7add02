#include "HeapBlockCounter.h"
#include "PNGEncoder.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace qv {
namespace {

using PNGEncoder::PixelLayout;

struct LayoutCase {
    PixelLayout layout;
    std::vector<uchar> firstPixel; // bytes of the pixel (10, 20, 30) at alpha 128 in the layout
    bool keepsAlpha;
};

// Two by two pixels: the first as given, the rest the same; rows padded to show that the stride counts.
QByteArray encoded(const LayoutCase& sample)
{
    const int pixelBytes = int(sample.firstPixel.size());
    const qsizetype stride = 2 * pixelBytes + 5;
    std::vector<uchar> buffer(std::size_t(stride * 2), 0xEE);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x)
            std::copy(sample.firstPixel.begin(), sample.firstPixel.end(), buffer.begin() + y * stride + x * pixelBytes);
    }
    const std::optional<QByteArray> png = PNGEncoder::encode(
        {.data = buffer.data(), .width = 2, .height = 2, .bytesPerLine = stride, .layout = sample.layout});
    return png.value_or(QByteArray());
}

TEST(PNGEncoder, ReadsEveryLayoutInItsOwnByteOrder)
{
    const LayoutCase cases[] = {
        {PixelLayout::rgb, {10, 20, 30}, false},
        {PixelLayout::rgbx, {10, 20, 30, 128}, false},
        {PixelLayout::bgrx, {30, 20, 10, 128}, false},
        {PixelLayout::xrgb, {128, 10, 20, 30}, false},
        {PixelLayout::rgba, {10, 20, 30, 128}, true},
        {PixelLayout::bgra, {30, 20, 10, 128}, true},
        {PixelLayout::argb, {128, 10, 20, 30}, true},
    };
    for (const LayoutCase& sample : cases) {
        const QByteArray png = encoded(sample);
        const QImage image = QImage::fromData(png, "png");
        ASSERT_FALSE(image.isNull()) << int(sample.layout);
        EXPECT_EQ(image.size(), QSize(2, 2));
        EXPECT_EQ(image.hasAlphaChannel(), sample.keepsAlpha) << int(sample.layout);
        for (const QPoint point : {QPoint(0, 0), QPoint(1, 1)}) {
            const QRgb pixel = image.pixel(point);
            EXPECT_EQ(qRed(pixel), 10) << int(sample.layout);
            EXPECT_EQ(qGreen(pixel), 20) << int(sample.layout);
            EXPECT_EQ(qBlue(pixel), 30) << int(sample.layout);
            EXPECT_EQ(qAlpha(pixel), sample.keepsAlpha ? 128 : 255) << int(sample.layout);
        }
    }
}

TEST(PNGEncoder, GivesBackEveryPixel)
{
    // Rows differ from the rows above them, and the rows are padded: the filter must take each byte
    // from the right row and channel. Pictures of a few megabytes are compressed in strips joined
    // into one stream: heights that do not divide into them, fewer rows than strips, a picture one
    // pixel wide, one of a single colour and one of noise that does not compress.
    enum class Kind { busy, flat, noise };
    const struct {
        QSize size;
        Kind kind;
    } cases[] = {
        {{1, 1}, Kind::busy},       {{3, 2}, Kind::busy},        {{37, 300}, Kind::busy},
        {{2, 257}, Kind::busy},     {{7, 383}, Kind::busy},      {{9, 1023}, Kind::busy},
        {{1000, 701}, Kind::busy},  {{1000, 701}, Kind::flat},   {{1000, 701}, Kind::noise},
        {{300000, 3}, Kind::noise}, {{1, 600001}, Kind::busy},
    };
    std::mt19937 random(3);
    for (const auto& [size, kind] : cases) {
        QImage picture(size, QImage::Format_ARGB32);
        for (int y = 0; y < picture.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                const auto any = [&] { return int(random() % 256); };
                line[x] = kind == Kind::flat   ? qRgba(40, 90, 200, 255)
                          : kind == Kind::busy ? qRgba(any(), y * 11 % 256, x * 7 % 256, any())
                                               : qRgba(any(), any(), any(), any());
            }
        }
        // An awaited picture's strips are compressed on several threads, others' on the caller's.
        for (const auto& [layout, urgency] : {std::pair{PixelLayout::bgra, PNGEncoder::Urgency::awaited},
                                              std::pair{PixelLayout::bgrx, PNGEncoder::Urgency::background},
                                              std::pair{PixelLayout::bgrx, PNGEncoder::Urgency::awaited}}) {
            const std::optional<QByteArray> png =
                PNGEncoder::encode({.data = picture.constBits(), .width = picture.width(), .height = picture.height(),
                                    .bytesPerLine = picture.bytesPerLine(), .layout = layout},
                                   urgency);
            ASSERT_TRUE(png);
            // Qt's reader checks the zlib stream's Adler-32 sum and each chunk's CRC.
            const QImage decoded = QImage::fromData(*png, "png").convertToFormat(QImage::Format_ARGB32);
            const QImage expected =
                layout == PixelLayout::bgra ? picture : picture.convertToFormat(QImage::Format_RGB32);
            EXPECT_TRUE(decoded == expected.convertToFormat(QImage::Format_ARGB32))
                << size.width() << "x" << size.height() << " " << int(kind) << " " << int(layout) << " "
                << int(urgency);
        }
    }
}

// An export encodes a picture on every core at once: the encoder's buffers must not hold the
// picture's size again for each (room for the worst case of every strip did).
TEST(PNGEncoder, HoldsLittleBesideThePictureWhileEncodingAScreen)
{
    QImage screen(1600, 900, QImage::Format_RGB32);
    screen.fill(QColor(236, 238, 242));
    QPainter painter(&screen);
    for (int row = 0; row < 36; ++row) {
        for (int word = 0; word < 12; ++word)
            painter.fillRect(300 + word * 70, 12 + row * 24, 20 + (row * 7 + word * 13) % 45, 9, QColor(40, 44, 52));
    }
    painter.end();
    const test::HeapBlockCounter counter(64 * 1024);
    if (!test::HeapBlockCounter::isCounting())
        GTEST_SKIP() << "counting heap blocks needs the address sanitizer";
    const std::optional<QByteArray> png = PNGEncoder::encode({.data = screen.constBits(),
                                                              .width = screen.width(),
                                                              .height = screen.height(),
                                                              .bytesPerLine = screen.bytesPerLine(),
                                                              .layout = PixelLayout::bgrx});
    ASSERT_TRUE(png);
    EXPECT_LT(counter.mostBytes(), std::size_t(screen.sizeInBytes()) / 4);
}

TEST(PNGEncoder, RefusesBuffersThatDoNotHoldThePicture)
{
    const uchar pixels[16] = {};
    const PNGEncoder::Pixels fine{.data = pixels, .width = 2, .height = 2, .bytesPerLine = 8, .layout = PixelLayout::rgba};
    EXPECT_TRUE(PNGEncoder::encode(fine));
    const std::pair<const char*, void (*)(PNGEncoder::Pixels&)> breakages[] = {
        {"no data", [](PNGEncoder::Pixels& p) { p.data = nullptr; }},
        {"no width", [](PNGEncoder::Pixels& p) { p.width = 0; }},
        {"negative height", [](PNGEncoder::Pixels& p) { p.height = -1; }},
        {"rows shorter than the pixels", [](PNGEncoder::Pixels& p) { p.bytesPerLine = 7; }},
    };
    for (const auto& [name, breakage] : breakages) {
        PNGEncoder::Pixels broken = fine;
        breakage(broken);
        EXPECT_FALSE(PNGEncoder::encode(broken)) << name;
    }
}

} // namespace
} // namespace qv
