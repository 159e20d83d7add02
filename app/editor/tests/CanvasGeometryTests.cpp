#include "editor/CanvasGeometry.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

void expectRect(const QRectF& actual, const QRectF& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9);
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9);
}

TEST(CanvasGeometry, FitsThePictureInsideTheInsetAndCentresIt)
{
    const CanvasGeometry geometry(QSizeF(1000, 800), QSizeF(1920, 1080), QRectF());
    expectRect(geometry.imageRect(), QRectF(24, 132.25, 952, 535.5));
    expectRect(geometry.cropRect(), QRectF(0, 0, 1920, 1080)); // an empty crop shows everything
    EXPECT_NEAR(geometry.pixelsPerPoint(), 1920.0 / 952, 1e-12);

    // A small picture or a small crop is shown at its own size, centred, never enlarged; with two
    // device pixels to a point, at one screenshot pixel to a device pixel.
    const CanvasGeometry small(QSizeF(1000, 800), QSizeF(200, 100), QRectF());
    expectRect(small.imageRect(), QRectF(400, 350, 200, 100));
    EXPECT_EQ(small.pixelsPerPoint(), 1);
    const CanvasGeometry crop(QSizeF(1000, 800), QSizeF(300, 150), QRectF(500, 400, 300, 150));
    expectRect(crop.imageRect(), QRectF(350, 325, 300, 150));
    const CanvasGeometry sharp(QSizeF(1000, 800), QSizeF(300, 150), QRectF(500, 400, 300, 150), 24, 0.5);
    EXPECT_EQ(sharp.imageRect().size(), QSizeF(150, 75));
    // A composed picture of fewer pixels than its crop may still grow to the crop's size.
    const CanvasGeometry reduced(QSizeF(1000, 800), QSizeF(150, 75), QRectF(0, 0, 300, 150));
    EXPECT_EQ(reduced.imageRect().size(), QSizeF(300, 150));
}

TEST(CanvasGeometry, StaysFiniteInAViewNarrowerThanItsInsets)
{
    const CanvasGeometry geometry(QSizeF(30, 800), QSizeF(1920, 1080), QRectF());
    EXPECT_LE(geometry.imageRect().width(), 1);
    EXPECT_TRUE(std::isfinite(geometry.pixelsPerPoint()));
    EXPECT_TRUE(std::isfinite(geometry.viewPoint({100, 100}).x()));
}

TEST(CanvasGeometry, ConvertsBothWaysThroughTheCrop)
{
    const QRectF crop(300, 200, 960, 540);
    const CanvasGeometry geometry(QSizeF(1000, 800), QSizeF(1200, 675), crop);
    const QPointF origin = geometry.viewPoint(crop.topLeft());
    EXPECT_NEAR(origin.x(), geometry.imageRect().x(), 1e-9);
    EXPECT_NEAR(origin.y(), geometry.imageRect().y(), 1e-9);
    for (const QPointF point : {QPointF(300, 200), QPointF(777.5, 401.25), QPointF(-50, 2000)}) {
        const QPointF back = geometry.imagePoint(geometry.viewPoint(point));
        EXPECT_NEAR(back.x(), point.x(), 1e-9);
        EXPECT_NEAR(back.y(), point.y(), 1e-9);
    }
    expectRect(geometry.viewRect(QRectF(300, 200, 96, 54)),
               QRectF(origin, QSizeF(96 / geometry.pixelsPerPoint(), 54 / geometry.pixelsPerPoint())));
}

TEST(CanvasGeometry, AnEmptyPictureMapsByTranslationOnly)
{
    const CanvasGeometry geometry(QSizeF(100, 100), QSizeF(0, 0), QRectF(10, 20, 0, 0));
    EXPECT_EQ(geometry.imageRect().width(), 0);
    EXPECT_EQ(geometry.pixelsPerPoint(), 1);
    EXPECT_EQ(geometry.imagePoint(QPointF(55, 60)), QPointF(5, 10));
}

} // namespace
} // namespace qv
