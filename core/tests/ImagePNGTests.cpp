#include "ImagePNG.h"
#include "TestImages.h"

#include <QColor>
#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(ImagePNG, EncodesAPictureWhole)
{
    const QImage pattern = test::patternImage(64, 48);
    const std::optional<QByteArray> png = imagePNG(pattern);
    ASSERT_TRUE(png);
    EXPECT_TRUE(png->startsWith("\x89PNG\r\n\x1a\n"));
    EXPECT_EQ(QImage::fromData(*png, "png").convertToFormat(pattern.format()), pattern);
    EXPECT_FALSE(imagePNG(QImage()));
}

TEST(ImagePNG, EncodesOpaquePicturesWithoutAlphaAndKeepsTranslucentOnes)
{
    QImage opaque(8, 8, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(QColor(10, 200, 30));
    QImage translucent = opaque;
    translucent.setPixelColor(3, 4, QColor(200, 100, 50, 64));
    const QImage indexed = test::patternImage(8, 8).convertToFormat(QImage::Format_Indexed8);
    const std::pair<QImage, bool> cases[] = {
        {opaque, false}, // premultiplied but opaque
        {translucent, true},
        {translucent.convertToFormat(QImage::Format_RGBA8888), true},
        {indexed, false},
    };
    for (const auto& [image, keepsAlpha] : cases) {
        const QImage decoded = QImage::fromData(imagePNG(image).value_or(QByteArray()), "png");
        ASSERT_FALSE(decoded.isNull()) << image.format();
        EXPECT_EQ(decoded.hasAlphaChannel(), keepsAlpha) << image.format();
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(decoded.pixelColor(x, y).rgba(), image.pixelColor(x, y).rgba()) << x << "," << y;
        }
    }
}

} // namespace
} // namespace qv
