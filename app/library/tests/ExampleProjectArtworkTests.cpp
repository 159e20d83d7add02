#include "library/ExampleProjectArtwork.h"

#include <QImage>
#include <gtest/gtest.h>

namespace qv {
namespace {

QImage picture(int step)
{
    return QImage::fromData(ExampleProjectArtwork::png(step), "PNG");
}

// A gray level of the table at a point given, as in the table, from the bottom-left corner.
int grayAt(const QImage& image, int x, int yFromBottom)
{
    return qGray(image.pixel(x, 900 - 1 - yFromBottom));
}

int level(double gray)
{
    return int(std::lround(gray * 255));
}

TEST(ExampleProjectArtwork, EveryPictureIsWholeAndOpaque)
{
    for (int step = 0; step < 3; ++step) {
        const QImage image = picture(step);
        ASSERT_EQ(image.size(), QSize(1440, 900)) << step;
        bool opaque = true;
        for (int y = 0; y < image.height() && opaque; y += 7) {
            for (int x = 0; x < image.width(); x += 7)
                opaque = opaque && qAlpha(image.pixel(x, y)) == 255;
        }
        EXPECT_TRUE(opaque) << step;
    }
    EXPECT_EQ(ExampleProjectArtwork::png(1), ExampleProjectArtwork::png(1)); // the same every time
}

TEST(ExampleProjectArtwork, TheTypingStepHighlightsItsRowsAndHasNoRing)
{
    const QImage image = picture(1);
    // Sidebar row 2 highlighted, rows 1 and 3 plain (sampled beside their bars).
    EXPECT_NEAR(grayAt(image, 180, 657), level(0.2), 1);
    EXPECT_NEAR(grayAt(image, 180, 715), level(0.13), 1);
    EXPECT_NEAR(grayAt(image, 180, 599), level(0.13), 1);
    // Content row 1 active, inspector line 1 bright.
    EXPECT_NEAR(grayAt(image, 1000, 530), level(0.2), 1);
    EXPECT_NEAR(grayAt(image, 1000, 622), level(0.145), 1);
    EXPECT_NEAR(grayAt(image, 1200, 584), level(0.7), 1);
    EXPECT_NEAR(grayAt(image, 1200, 629), level(0.38), 1);
    // No ring at either click point.
    EXPECT_EQ(qRed(image.pixel(272 + 20, 154)), qGreen(image.pixel(272 + 20, 154)));
    EXPECT_EQ(qRed(image.pixel(1190 + 20, 790)), qGreen(image.pixel(1190 + 20, 790)));
}

TEST(ExampleProjectArtwork, TheClicksCarryARingOnTheirActionPoints)
{
    for (const auto& [step, centre] : {std::pair{0, QPoint(272, 154)}, std::pair{2, QPoint(1190, 790)}}) {
        const QImage image = picture(step);
        const QColor ring = image.pixelColor(centre + QPoint(20, 0));
        EXPECT_GT(ring.red(), 200) << step;
        EXPECT_LT(ring.green(), 80) << step;
        // The centre itself is not painted red.
        EXPECT_LT(image.pixelColor(centre).red(), 200) << step;
    }
}

} // namespace
} // namespace qv
