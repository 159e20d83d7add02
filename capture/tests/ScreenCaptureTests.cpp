#include "FakeScreen.h"
#include "LiveFrameBuffer.h"
#include "OwnWindowMask.h"
#include "ScreenCapturer.h"

#include <QRegion>

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::pixelAt;

// A picture of screen pixels starting at `origin`, as the fake screen draws them.
CapturedFrame frameOf(const QRectF& frame, double scale, quint32 displayID = 1)
{
    test::FakeScreenSource screen;
    const QRect pixels(int(frame.x() * scale), int(frame.y() * scale), int(frame.width() * scale),
                       int(frame.height() * scale));
    return CapturedFrame{screen.grab(pixels), displayID, frame, scale};
}

TEST(Cropping, CutsTheSmallestWholePixelRectangleAroundTheOverlap)
{
    struct Case {
        const char* name;
        QRectF display;
        double scale;
        QRectF crop;
        std::optional<QRect> screenPixels; // what the cut shows, in screen pixels
        QRectF frame;
    };
    const Case cases[] = {
        {"fractional edges at factor 2", {0, 0, 1440, 900}, 2, {100.3, 50.2, 200, 100}, QRect(200, 100, 401, 201),
         {100.3, 50.2, 200, 100}},
        {"a window reaching past the edge", {0, 0, 800, 600}, 1, {700, 500, 300, 300}, QRect(700, 500, 100, 100),
         {700, 500, 100, 100}},
        {"17 points each way", {0, 0, 800, 600}, 1, {10, 10, 17, 17}, QRect(10, 10, 17, 17), {10, 10, 17, 17}},
        {"16 points wide", {0, 0, 800, 600}, 1, {10, 10, 16, 100}, std::nullopt, {}},
        {"off the display", {0, 0, 800, 600}, 1, {900, 10, 100, 100}, std::nullopt, {}},
        {"a secondary display", {1440, 0, 1440, 900}, 2, {1500, 100, 300, 200}, QRect(3000, 200, 600, 400),
         {1500, 100, 300, 200}},
    };
    for (const Case& sample : cases) {
        SCOPED_TRACE(sample.name);
        const auto cut = LiveFrameBuffer::cropping(frameOf(sample.display, sample.scale, 7), sample.crop);
        ASSERT_EQ(cut.has_value(), sample.screenPixels.has_value());
        if (!cut)
            continue;
        EXPECT_EQ(cut->image.size(), sample.screenPixels->size());
        EXPECT_EQ(cut->image.pixel(0, 0), pixelAt(sample.screenPixels->left(), sample.screenPixels->top()));
        EXPECT_EQ(cut->image.pixel(cut->image.width() - 1, cut->image.height() - 1),
                  pixelAt(sample.screenPixels->right(), sample.screenPixels->bottom()));
        EXPECT_EQ(cut->frame, sample.frame);
        EXPECT_EQ(cut->displayID, 7u);
        EXPECT_EQ(cut->scaleFactor, sample.scale);
    }
}

class ScreenCapturerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen.displayList = {{1, QRectF(0, 0, 1440, 900), 2}, {2, QRectF(1440, 0, 1440, 900), 2}};
    }

    test::FakeScreenSource screen;
    test::FakeWindowList windows;
};

TEST_F(ScreenCapturerTest, CapturesTheDisplayUnderThePointCutToTheWindowElseWhole)
{
    ScreenCapturer capturer(screen, windows);
    // The first capture reads the displays itself.
    const CapturedFrame cut = capturer.capture({1600, 150}, QRectF(1500, 100, 300, 200));
    EXPECT_EQ(capturer.displays().size(), 2u);
    EXPECT_EQ(cut.displayID, 2u);
    EXPECT_EQ(cut.frame, QRectF(1500, 100, 300, 200));
    EXPECT_EQ(cut.image.size(), QSize(600, 400));
    EXPECT_EQ(cut.image.pixel(0, 0), pixelAt(3000, 200));

    struct Case {
        const char* name;
        QPointF point;
        std::optional<QRectF> crop;
        quint32 display;
    };
    const Case whole[] = {
        {"no crop", {100, 100}, std::nullopt, 1},
        {"a crop off the display", {100, 100}, QRectF(1500, 100, 300, 200), 1},
        {"a crop 10 points wide", {1600, 100}, QRectF(1600, 100, 10, 200), 2},
        {"a point on no display", {-50, 5000}, std::nullopt, 1},
    };
    for (const Case& sample : whole) {
        SCOPED_TRACE(sample.name);
        const CapturedFrame frame = capturer.capture(sample.point, sample.crop);
        EXPECT_EQ(frame.displayID, sample.display);
        EXPECT_EQ(frame.frame, screen.displayList[sample.display - 1].frame);
        EXPECT_EQ(frame.image.size(), QSize(2880, 1800));
    }
}

TEST_F(ScreenCapturerTest, WithoutAnyDisplayTheErrorNamesThePoint)
{
    screen.displayList.clear();
    ScreenCapturer capturer(screen, windows);
    try {
        capturer.capture({120, 45.5}, std::nullopt);
        FAIL() << "captured without a display";
    } catch (const ScreenCapturer::CaptureError& error) {
        EXPECT_EQ(error.kind(), ScreenCapturer::CaptureError::Kind::noDisplay);
        EXPECT_EQ(error.errorDescription(), "No display could be captured at the point (120.0, 45.5).");
    }
}

TEST_F(ScreenCapturerTest, PreviewShowsAWindowOnScreenAtItsFullSize)
{
    windows.list = {{41, 100, "Report", QRectF(1500, 100, 300, 200), true},
                    {42, 100, "Hidden", QRectF(10, 10, 300, 200), false},
                    {43, 100, "Half off", QRectF(-100, 10, 300, 200), true}};
    ScreenCapturer capturer(screen, windows);
    const auto preview = capturer.previewImage(41);
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->size(), QSize(600, 400));
    EXPECT_EQ(preview->pixel(0, 0), pixelAt(3000, 200));
    EXPECT_FALSE(capturer.previewImage(42)); // minimised
    EXPECT_FALSE(capturer.previewImage(44)); // closed
    // The part off every display stays black.
    const auto halfOff = capturer.previewImage(43);
    ASSERT_TRUE(halfOff);
    EXPECT_EQ(halfOff->size(), QSize(600, 400));
    EXPECT_EQ(halfOff->pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(halfOff->pixel(200, 0), pixelAt(0, 20));
}

TEST(ScreenCapturerPNG, EncodesOpaqueAndTranslucentPicturesAndRefusesNone)
{
    QImage opaque(3, 2, QImage::Format_RGB32);
    opaque.fill(qRgb(200, 100, 50));
    QImage translucent(3, 2, QImage::Format_ARGB32);
    translucent.fill(qRgba(200, 100, 50, 128));
    for (const QImage& image : {opaque, translucent}) {
        const QByteArray png = ScreenCapturer::pngData(image);
        EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
        const QImage back = QImage::fromData(png, "PNG");
        EXPECT_EQ(back.pixel(2, 1), image.pixel(2, 1));
        EXPECT_EQ(back.hasAlphaChannel(), image.hasAlphaChannel());
    }
    try {
        ScreenCapturer::pngData(QImage());
        FAIL() << "encoded an empty image";
    } catch (const ScreenCapturer::CaptureError& error) {
        EXPECT_EQ(error.kind(), ScreenCapturer::CaptureError::Kind::encodingFailed);
        EXPECT_EQ(error.errorDescription(), "The screenshot could not be saved as a PNG image.");
    }
}

class LiveFrameBufferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Two displays side by side.
        screen.displayList = {{1, QRectF(0, 0, 1000, 800), 1}, {2, QRectF(1000, 0, 1000, 800), 1}};
    }

    std::optional<quint32> displayOfGrab(QPointF point) const
    {
        const auto frame = buffer.grab(point);
        return frame ? std::optional(frame->displayID) : std::nullopt;
    }

    test::FakeScreenSource screen;
    LiveFrameBuffer buffer{screen};
};

TEST_F(LiveFrameBufferTest, HandsOutTheNewestPictureOfTheDisplayUnderThePoint)
{
    buffer.start();
    buffer.start(); // no second set of streams
    ASSERT_EQ(screen.streams.size(), 2u);
    EXPECT_EQ(screen.streams[0]->request.framesPerSecond, 15);
    EXPECT_FALSE(screen.streams[0]->request.showsPointer);
    EXPECT_EQ(screen.streams[1]->request.area, QRect(1000, 0, 1000, 800));
    EXPECT_FALSE(buffer.grab({10, 10})); // nothing arrived yet

    screen.deliver(0, qRgb(255, 0, 0));
    EXPECT_EQ(displayOfGrab({10, 10}), 1u);
    // The display under the point has no picture yet: another display's would show the wrong screen.
    EXPECT_FALSE(buffer.grab({1500, 10}));
    // A point on no display takes any display's picture.
    EXPECT_EQ(displayOfGrab({-20, 5000}), 1u);

    screen.deliver(1, qRgb(0, 0, 255));
    screen.deliver(1, qRgb(0, 255, 0));
    EXPECT_EQ(displayOfGrab({1000, 0}), 2u); // the common edge belongs to the display it begins
    const auto newest = buffer.grab({1500, 10});
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->image.pixel(5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(newest->frame, QRectF(1000, 0, 1000, 800));

    buffer.stop();
    EXPECT_TRUE(screen.streams[0]->stopped && screen.streams[1]->stopped);
    EXPECT_FALSE(buffer.grab({10, 10}));
    buffer.stop();
}

TEST_F(LiveFrameBufferTest, ADisplayWhoseStreamEndsIsForgotten)
{
    buffer.start();
    screen.deliver(0, qRgb(255, 0, 0));
    screen.deliver(1, qRgb(0, 255, 0));
    screen.streams[1]->onStop("display unplugged");
    EXPECT_EQ(displayOfGrab({1500, 10}), 1u); // now on no display
    buffer.stop();
    EXPECT_TRUE(screen.streams[1]->stopped);
}

TEST_F(LiveFrameBufferTest, AFailedStartStopsTheStreamsItStarted)
{
    screen.failingStream = 1;
    EXPECT_THROW(buffer.start(), ScreenSourceError);
    EXPECT_FALSE(buffer.isRunning());
    ASSERT_EQ(screen.streams.size(), 1u);
    EXPECT_TRUE(screen.streams[0]->stopped);

    screen.displayList.clear();
    EXPECT_THROW(buffer.start(), ScreenSourceError);
}

QImage solidPicture(QRgb colour)
{
    QImage picture(100, 100, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// The screen's windows, topmost first: the own windows at these places over the others.
std::vector<OwnWindowMask::StackedWindow> stack(std::vector<QRect> own, std::vector<OwnWindowMask::StackedWindow> others = {})
{
    std::vector<OwnWindowMask::StackedWindow> windows;
    for (const QRect& place : own)
        windows.push_back({place, true});
    windows.insert(windows.end(), others.begin(), others.end());
    return windows;
}

TEST(OwnWindowMask, PaintsOwnWindowsOverWithTheLastPictureTakenWithoutThem)
{
    const auto solid = solidPicture;
    OwnWindowMask mask;
    const QRect area(50, 50, 100, 100);
    // Before any clean picture the covered part turns neutral grey.
    QImage first = solid(qRgb(255, 255, 255));
    mask.apply(first, area, stack({QRect(40, 40, 20, 20)}));
    EXPECT_EQ(first.pixel(5, 5), OwnWindowMask::unknownPixel);
    EXPECT_EQ(first.pixel(15, 15), qRgb(255, 255, 255));

    QImage clean = solid(qRgb(0, 0, 255));
    mask.apply(clean, area, stack({QRect(500, 500, 20, 20)})); // a window elsewhere
    QImage covered = solid(qRgb(255, 0, 0)); // the own window (red) lies over 60..79
    mask.apply(covered, area, stack({QRect(60, 60, 20, 20)}));
    EXPECT_EQ(covered.pixel(15, 15), qRgb(0, 0, 255));
    EXPECT_EQ(covered.pixel(35, 35), qRgb(255, 0, 0));
}

// A program's window (blue) lies under an own window (red) that stays; what the picture shows there
// must be what the screen shows beneath, never a picture of a window that has gone.
TEST(OwnWindowMask, WhatLayBeneathAnOwnWindowIsShownOnlyWhileItStillLiesThere)
{
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb red = qRgb(255, 0, 0);
    const QRect area(0, 0, 100, 100);
    const QRect own(20, 20, 30, 30);
    const OwnWindowMask::StackedWindow program{QRect(10, 10, 60, 60), false, true, 7};
    struct Case {
        const char* name;
        std::vector<OwnWindowMask::StackedWindow> nowBeneath;
        QRgb shown;
    };
    const Case cases[] = {
        {"the same window beneath", {program}, blue},
        {"it closed", {}, OwnWindowMask::unknownPixel},
        {"it moved", {{QRect(12, 10, 60, 60), false, true, 7}}, OwnWindowMask::unknownPixel},
        {"another window came between", {{QRect(0, 0, 40, 40), false, true, 8}, program}, OwnWindowMask::unknownPixel},
        {"a window far away changed", {program, {QRect(80, 80, 10, 10), false, true, 9}}, blue},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        OwnWindowMask mask;
        QImage before = solidPicture(blue);
        mask.apply(before, area, stack({}, {program}));
        QImage shownOver = solidPicture(red);
        mask.apply(shownOver, area, stack({own}, {program}));
        ASSERT_EQ(shownOver.pixel(30, 30), blue);
        // Minutes later, with the own window still there.
        for (int picture = 0; picture < 3; ++picture) {
            QImage later = solidPicture(red);
            mask.apply(later, area, stack({own}, test.nowBeneath));
            EXPECT_EQ(later.pixel(30, 30), test.shown) << picture;
            EXPECT_EQ(later.pixel(80, 30), red) << "beside the own window the picture is as grabbed";
        }
    }

    // Once the own window moves off, the place is seen again and known from then on.
    OwnWindowMask mask;
    QImage picture = solidPicture(red);
    mask.apply(picture, area, stack({own}));
    EXPECT_EQ(picture.pixel(30, 30), OwnWindowMask::unknownPixel);
    picture = solidPicture(blue);
    mask.apply(picture, area, stack({QRect(60, 60, 10, 10)}));
    picture = solidPicture(red);
    mask.apply(picture, area, stack({own}));
    EXPECT_EQ(picture.pixel(30, 30), blue);
}

TEST(OwnWindowMask, DrawsThePointerInPlaceAndNeverIntoThePixelsItPaintsOverWindows)
{
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb black = qRgb(0, 0, 0);
    QImage pointer(10, 10, QImage::Format_ARGB32_Premultiplied);
    pointer.fill(black);
    OwnWindowMask mask;
    const QRect area(0, 0, 100, 100);
    QImage first = solidPicture(blue);
    const uchar* pixels = first.constBits();
    mask.apply(first, area, {}, OwnWindowMask::Overlay{pointer, {20, 20}});
    EXPECT_EQ(first.constBits(), pixels); // drawn into the picture, not into a copy of it
    EXPECT_EQ(first.pixel(25, 25), black);
    EXPECT_EQ(first.pixel(35, 35), blue);

    // An own window now lies where the pointer was: it shows the screen beneath, without the pointer,
    // and the pointer shows where it is now, over the window too.
    QImage second = solidPicture(qRgb(255, 0, 0));
    mask.apply(second, area, stack({QRect(15, 15, 40, 40)}), OwnWindowMask::Overlay{pointer, {50, 50}});
    EXPECT_EQ(second.pixel(25, 25), blue);
    EXPECT_EQ(second.pixel(16, 16), blue);
    EXPECT_EQ(second.pixel(52, 52), black);
    EXPECT_EQ(second.pixel(70, 70), qRgb(255, 0, 0));
    QImage third = solidPicture(qRgb(255, 0, 0));
    mask.apply(third, area, stack({QRect(15, 15, 40, 40)}));
    EXPECT_EQ(third.pixel(52, 52), blue);
    EXPECT_EQ(third.pixel(25, 25), blue);
}

TEST(OwnWindowMask, PaintsOverOnlyWhatShowsOfTheOwnWindows)
{
    using Window = OwnWindowMask::StackedWindow;
    const QRect own(100, 100, 200, 100);
    struct Case {
        const char* name;
        std::vector<Window> topDown;
        QRegion shown;
    };
    const Case cases[]{
        {"alone", {{own, true}}, QRegion(own)},
        {"over another window", {{own, true}, {QRect(0, 0, 1000, 1000)}}, QRegion(own)},
        {"partly under another window",
         {{QRect(0, 0, 200, 1000)}, {own, true}},
         QRegion(QRect(200, 100, 100, 100))},
        {"wholly under another window", {{QRect(0, 0, 1000, 1000)}, {own, true}}, QRegion()},
        {"under a window that draws nothing of its own",
         {{QRect(0, 0, 1000, 1000), false, false}, {own, true}},
         QRegion(own)},
        {"two own windows, the lower one partly hidden",
         {{QRect(0, 0, 150, 1000)}, {QRect(400, 100, 50, 50), true}, {own, true}},
         QRegion(QRect(150, 100, 150, 100)) + QRegion(QRect(400, 100, 50, 50))},
    };
    for (const Case& each : cases) {
        QRegion shown;
        for (const QRect& part : OwnWindowMask::shownParts(each.topDown))
            shown += part;
        EXPECT_EQ(shown, each.shown) << each.name;
    }
}

} // namespace
} // namespace qv
