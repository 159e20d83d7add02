#include "VisualPrivacySanitizer.h"

#include "ImagePNG.h"

#include <QImage>
#include <QSet>
#include <gtest/gtest.h>

#include <limits>

using namespace qv;

namespace {

// Smooth gradients in red and green so that neighbouring blocks differ, fine noise in blue so that
// detail can be told from blocks.
CloudVisualAsset gradient(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / (width - 1), y * 255 / (height - 1), (x * 7 + y * 13) % 256));
    }
    return {*imagePNG(image)};
}

QImage sanitized(const CloudVisualAsset& asset, const std::vector<QRectF>& regions, int maximumDimension = 1280)
{
    const QByteArray png = VisualPrivacySanitizer::sanitize(asset, regions, maximumDimension);
    EXPECT_TRUE(png.startsWith("\x89PNG"));
    return QImage::fromData(png).convertToFormat(QImage::Format_RGB32);
}

// Counts the runs of equal pixels along a row and a column through the middle of the area.
QSize blockGrid(const QImage& image, const QRect& area)
{
    int columns = 1, rows = 1;
    const int y = area.center().y(), x = area.center().x();
    for (int i = area.left() + 1; i <= area.right(); ++i)
        columns += image.pixel(i, y) != image.pixel(i - 1, y);
    for (int i = area.top() + 1; i <= area.bottom(); ++i)
        rows += image.pixel(x, i) != image.pixel(x, i - 1);
    return {columns, rows};
}

int distinctColours(const QImage& image, const QRect& area)
{
    QSet<QRgb> colours;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            colours.insert(image.pixel(x, y));
    }
    return int(colours.size());
}

// Every pixel outside the area is the same in both images.
bool sameOutside(const QImage& a, const QImage& b, const QRect& area)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (!area.contains(x, y) && a.pixel(x, y) != b.pixel(x, y))
                return false;
        }
    }
    return true;
}

TEST(VisualPrivacySanitizer, ScalesDownAndPixelatesTheScaledRegionInBlocks)
{
    const CloudVisualAsset asset = gradient(2560, 1600);
    const QImage plain = sanitized(asset, {});
    const QImage redacted = sanitized(asset, {QRectF(100, 100, 200, 50)});
    ASSERT_EQ(redacted.size(), QSize(1280, 800));

    const QRect area(50, 50, 100, 25); // block size 10: 10 columns, 3 rows
    EXPECT_EQ(blockGrid(redacted, area), QSize(10, 3));
    EXPECT_EQ(distinctColours(redacted, area), 30);
    EXPECT_TRUE(sameOutside(plain, redacted, area));
    EXPECT_NE(plain.copy(area), redacted.copy(area));
}

TEST(VisualPrivacySanitizer, LargeRegionsGetLargerBlocksAndSmallImagesKeepTheirSize)
{
    const CloudVisualAsset asset = gradient(900, 600);
    const QRect area(200, 150, 500, 300); // block size 48: 11 columns, 7 rows
    const QImage redacted = sanitized(asset, {area});
    ASSERT_EQ(redacted.size(), QSize(900, 600));
    EXPECT_EQ(blockGrid(redacted, area), QSize(11, 7));
    EXPECT_TRUE(sameOutside(sanitized(asset, {}), redacted, area));
}

TEST(VisualPrivacySanitizer, RegionsOutsideTheImageUnderAPixelOrWithoutPositionChangeNothing)
{
    const CloudVisualAsset asset = gradient(2560, 1600);
    const QImage plain = sanitized(asset, {});
    const QImage unchanged = sanitized(asset, {QRectF(3000, 100, 200, 200), QRectF(-300, -300, 200, 200),
                                               QRectF(100, 100, 1.5, 400), QRectF(2559.5, 0, 100, 100),
                                               QRectF(qQNaN(), 10, 100, 100)});
    EXPECT_EQ(unchanged, plain);
}

TEST(VisualPrivacySanitizer, RegionsTooLargeForNumbersStillCoverWhatTheyReach)
{
    // A mark from -1e308 to 1e308 has an infinite width; it must hide the picture, not be dropped.
    const CloudVisualAsset asset = gradient(900, 600);
    const QImage plain = sanitized(asset, {});
    const double infinity = std::numeric_limits<double>::infinity();
    const QImage hidden = sanitized(asset, {QRectF(-1e308, 100, infinity, 50)});
    const QRect band(0, 100, 900, 50);
    EXPECT_TRUE(sameOutside(plain, hidden, band));
    EXPECT_LT(distinctColours(hidden, band), distinctColours(plain, band) / 10);
    EXPECT_NE(sanitized(asset, {QRectF(0, 0, infinity, 100)}), plain);
}

TEST(VisualPrivacySanitizer, RefusesDataThatIsNoImage)
{
    try {
        VisualPrivacySanitizer::sanitize({"definitely not a picture"}, {}, 1280);
        FAIL() << "no error";
    } catch (const VisualPrivacySanitizer::SanitizationError& error) {
        EXPECT_EQ(error.kind(), VisualPrivacySanitizer::SanitizationError::Kind::invalidImage);
    }
}

} // namespace
