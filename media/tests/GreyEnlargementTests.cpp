#include "GreyEnlargement.h"

#include <gtest/gtest.h>

#include <random>

using namespace qv;

namespace {

// Noise over a gradient: every level, sharp edges and smooth ramps.
QImage greyPicture(int width, int height)
{
    QImage picture(width, height, QImage::Format_Grayscale8);
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < width; ++x)
            row[x] = (x / 40 + y / 30) % 3 == 0 ? uchar(random()) : uchar((x + y) * 255 / (width + height));
    }
    return picture;
}

} // namespace

// Screens are read enlarged: the pixels are Qt's smooth scaling's, for the factors screens of
// several sizes are read at (and at their own size), and the margin is left around them.
TEST(GreyEnlargement, GivesQtsSmoothScalingOfAScreenSizedPicture)
{
    // Qt scales pictures of at least a million pixels this way; smaller ones through its painter.
    const QImage picture = greyPicture(1280, 820);
    constexpr int margin = 16;
    for (const double factor : {2.0, 1.5, 1.37, 1.0}) {
        const QSize size(qRound(picture.width() * factor), qRound(picture.height() * factor));
        const QImage expected = picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage framed = enlargedGrey(picture, size, margin);
        ASSERT_EQ(framed.size(), size + QSize(2 * margin, 2 * margin)) << factor;
        ASSERT_EQ(framed.format(), QImage::Format_Grayscale8);
        EXPECT_EQ(framed.copy(margin, margin, size.width(), size.height()), expected) << factor;
    }
}

TEST(GreyEnlargement, RefusesPicturesItCannotEnlarge)
{
    const QImage picture = greyPicture(40, 30);
    EXPECT_TRUE(enlargedGrey(picture, QSize(39, 60), 16).isNull());
    EXPECT_TRUE(enlargedGrey(picture.convertToFormat(QImage::Format_RGB32), QSize(80, 60), 16).isNull());
    EXPECT_TRUE(enlargedGrey(QImage(), QSize(80, 60), 16).isNull());
}
