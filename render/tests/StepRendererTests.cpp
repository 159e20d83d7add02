#include "RenderTestSupport.h"
#include "StepRenderer.h"

#include <gtest/gtest.h>

#include <thread>

namespace qv {
namespace {

using test::countPixels;
using test::differingPixels;
using test::filledImage;
using test::pixelAt;

const QRgb whitePixel = qRgb(255, 255, 255);

// A click at (200, 150) on a 400 x 300 picture, framing off, ring on in green.
CaptureStep ringStep()
{
    CaptureStep step = test::clickStep();
    step.isFramed = false;
    step.actionPoint = QPointF(200, 150);
    step.showsClickHighlight = true;
    step.clickHighlightColorHex = 0x00FF00;
    step.clickHighlightRadius = 24;
    step.clickHighlightLineWidth = 4.5;
    return step;
}

CaptureStep dragStep(QPointF from, QPointF to)
{
    return test::withDrag(ringStep(), from, to);
}

bool hasRing(const QImage& image)
{
    return pixelAt(image, 224, 150) == qRgb(0, 255, 0) && pixelAt(image, 200, 150) == whitePixel;
}

TEST(StepRenderer, NothingToDrawReturnsTheSamePictureAndTheFullCrop)
{
    const QImage picture = filledImage(400, 300, Qt::white);
    CaptureStep plain = test::clickStep();
    plain.isFramed = false;
    CaptureStep framedWithoutFocus = test::clickStep();
    for (const CaptureStep& step : {plain, framedWithoutFocus}) {
        const StepRenderer::Output output = StepRenderer::render(step, picture);
        EXPECT_EQ(output.image.cacheKey(), picture.cacheKey());
        EXPECT_EQ(output.cropRect, QRectF(0, 0, 400, 300));
    }
}

TEST(StepRenderer, ACropWithNothingToDrawIsTheCutPicture)
{
    const QImage pattern = test::patternImage(400, 300);
    CaptureStep step = test::clickStep();
    step.customCrop = QRectF(10, 20, 100, 50);
    StepRenderer::Output output = StepRenderer::render(step, pattern);
    EXPECT_EQ(output.cropRect, QRectF(10, 20, 100, 50));
    EXPECT_EQ(output.image, pattern.copy(10, 20, 100, 50));

    // A fractional crop is cut at whole pixels outwards and reported as it is.
    step.customCrop = QRectF(10.5, 20.5, 100, 50);
    output = StepRenderer::render(step, pattern);
    EXPECT_EQ(output.cropRect, QRectF(10.5, 20.5, 100, 50));
    EXPECT_EQ(output.image, pattern.copy(10, 20, 101, 51));
}

TEST(StepRenderer, RingOnlyOnStepsThatShowIt)
{
    const QImage picture = filledImage(400, 300, Qt::white);
    struct Case {
        const char* name;
        ActionKind kind;
        bool shows;
        bool ring;
    };
    for (const Case& c : {
             Case{"click", ActionKind::click, true, true},
             Case{"right click", ActionKind::rightClick, true, true},
             Case{"dwell", ActionKind::dwell, true, true},
             Case{"hidden", ActionKind::click, false, false},
             Case{"typing", ActionKind::typing, true, false},
             Case{"manual", ActionKind::manual, true, false},
         }) {
        CaptureStep step = ringStep();
        step.kind = c.kind;
        step.showsClickHighlight = c.shows;
        const QImage result = StepRenderer::render(step, picture).image;
        EXPECT_EQ(hasRing(result), c.ring) << c.name;
        if (!c.ring) {
            EXPECT_EQ(result.cacheKey(), picture.cacheKey()) << c.name;
        }
    }

    // A ring moved by the author needs no action point.
    CaptureStep moved = ringStep();
    moved.actionPoint.reset();
    moved.clickHighlightPoint = QPointF(200, 150);
    EXPECT_TRUE(hasRing(StepRenderer::render(moved, picture).image));
}

TEST(StepRenderer, RingKeepsAVisibleMinimumSize)
{
    const QImage picture = filledImage(400, 300, Qt::white);
    CaptureStep step = ringStep();
    step.clickHighlightRadius = 0.2;    // drawn with radius 1
    step.clickHighlightLineWidth = 0.1; // and width 0.5
    const QImage result = StepRenderer::render(step, picture).image;
    EXPECT_GT(differingPixels(result, picture, QRect(198, 148, 4, 4)), 0);
    EXPECT_EQ(countPixels(result, [](int x, int y, QRgb pixel) {
                  return !QRect(198, 148, 4, 4).contains(x, y) && pixel != whitePixel;
              }),
              0);
}

TEST(StepRenderer, DragShowsAnArrowOverTheRingWhenTheStepShowsItsHighlight)
{
    const QImage picture = filledImage(400, 300, Qt::white);
    const QRgb arrowColor = qRgb(0xEC, 0x30, 0x13);
    const QImage dragged = StepRenderer::render(dragStep({50, 150}, {350, 150}), picture).image;
    EXPECT_EQ(pixelAt(dragged, 200, 150), arrowColor);
    EXPECT_EQ(pixelAt(dragged, 200, 151), arrowColor); // 5 wide at scale 1: 147.5 to 152.5
    EXPECT_EQ(pixelAt(dragged, 200, 153), whitePixel);
    EXPECT_EQ(pixelAt(dragged, 74, 150), arrowColor); // the arrow lies over the ring
    EXPECT_EQ(pixelAt(dragged, 50, 174), qRgb(0, 255, 0));

    // At scale 0.4 the width is at least 3.
    CaptureStep small = dragStep({125, 375}, {875, 375});
    small.scaleFactor = 0.4;
    const QImage thin = StepRenderer::render(small, picture).image;
    EXPECT_EQ(pixelAt(thin, 200, 150), arrowColor); // 148.5 to 151.5
    EXPECT_NE(pixelAt(thin, 200, 151), arrowColor);
    EXPECT_EQ(pixelAt(thin, 200, 152), whitePixel);

    CaptureStep hidden = dragStep({50, 150}, {350, 150});
    hidden.showsClickHighlight = false;
    EXPECT_EQ(StepRenderer::render(hidden, picture).image.cacheKey(), picture.cacheKey());

    const QImage still = StepRenderer::render(dragStep({50, 150}, {50, 150}), picture).image;
    EXPECT_EQ(pixelAt(still, 74, 150), qRgb(0, 255, 0)); // the ring alone
    EXPECT_EQ(countPixels(still, [](int, int, QRgb pixel) { return qRed(pixel) > qGreen(pixel); }), 0);
}

TEST(StepRenderer, MarksLieOnTopAndARedactionHidesRingAndDragArrow)
{
    const QImage grey = filledImage(400, 300, QColor(90, 90, 90));
    CaptureStep step = dragStep({50, 150}, {350, 150});
    step.annotations.push_back(
        {.kind = AnnotationKind::redaction, .start = QPointF(0, 150), .end = QPointF(400, 250)});
    const QImage result = StepRenderer::render(step, grey).image;
    EXPECT_EQ(countPixels(result, [](int, int y, QRgb pixel) {
                  return y >= 150 && y < 250 && pixel != qRgb(90, 90, 90);
              }),
              0);
    EXPECT_EQ(pixelAt(result, 50, 124), qRgb(0, 255, 0));          // the ring's top shows
    EXPECT_EQ(pixelAt(result, 200, 148), qRgb(0xEC, 0x30, 0x13)); // and the arrow above the redaction
}

TEST(StepRenderer, MarksAndRingMoveWithTheCrop)
{
    const QImage picture = filledImage(400, 300, Qt::white);
    CaptureStep step = ringStep();
    step.customCrop = QRectF(100, 100, 200, 100);
    step.annotations.push_back({.kind = AnnotationKind::rectangle, .start = QPointF(150, 120),
                                .end = QPointF(250, 180), .colorHex = 0x0000FF, .lineWidth = 4});
    // Wholly outside the crop: kept and drawn, nothing of it shows.
    step.annotations.push_back({.kind = AnnotationKind::rectangle, .start = QPointF(0, 0), .end = QPointF(50, 50),
                                .colorHex = 0x0000FF});
    const StepRenderer::Output output = StepRenderer::render(step, picture);
    ASSERT_EQ(output.image.size(), QSize(200, 100));
    EXPECT_EQ(pixelAt(output.image, 51, 50), qRgb(0, 0, 255)); // the box's left edge at 150 - 100
    EXPECT_EQ(pixelAt(output.image, 124, 50), qRgb(0, 255, 0)); // the ring at 224 - 100
    EXPECT_EQ(pixelAt(output.image, 5, 5), whitePixel);
}

// A screenshot 2700 wide loaded at 900: every stored position and length is divided by three.
TEST(StepRenderer, ScalesTheStepByLoadedWidthOverSourceWidth)
{
    const QImage loaded = filledImage(900, 500, Qt::white);
    CaptureStep step = test::clickStep();
    step.showsClickHighlight = true;
    step.customCrop = QRectF(300, 150, 1800, 1050);
    step.clickHighlightPoint = QPointF(1500, 900);
    step.clickHighlightRadius = 60;
    step.clickHighlightLineWidth = 9;
    step.clickHighlightColorHex = 0x00FF00;
    step.annotations.push_back({.kind = AnnotationKind::rectangle, .start = QPointF(600, 450),
                                .end = QPointF(1200, 750), .colorHex = 0x0000FF, .lineWidth = 30});

    const StepRenderer::Output output = StepRenderer::render(step, loaded, QSizeF(2700, 1));
    EXPECT_EQ(output.cropRect, QRectF(100, 50, 600, 350));
    ASSERT_EQ(output.image.size(), QSize(600, 350));
    const QImage& image = output.image;
    // The box at (100, 100)-(300, 200) of the crop with a 10-pixel line inside it.
    EXPECT_EQ(pixelAt(image, 101, 150), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(image, 108, 150), qRgb(0, 0, 255));
    EXPECT_EQ(pixelAt(image, 98, 150), whitePixel);
    EXPECT_EQ(pixelAt(image, 111, 150), whitePixel);
    // The ring around (400, 250) of the crop, radius 20, 3 wide.
    EXPECT_EQ(pixelAt(image, 420, 250), qRgb(0, 255, 0));
    EXPECT_EQ(pixelAt(image, 400, 250), whitePixel);
    EXPECT_EQ(pixelAt(image, 423, 250), whitePixel);

    // Without a source width the step is taken as it is.
    EXPECT_EQ(StepRenderer::render(step, loaded, QSizeF(0, 1500)).cropRect, QRectF(300, 150, 600, 350));
}

TEST(StepRenderer, TextsKeepTheirPixelSizeWhateverResolutionThePictureStates)
{
    CaptureStep step = test::clickStep();
    step.isFramed = false;
    step.annotations = {
        {.kind = AnnotationKind::text, .start = QPointF(20, 20), .end = QPointF(300, 120), .text = "Save 保存"},
        {.kind = AnnotationKind::badge, .start = QPointF(300, 200), .end = QPointF(300, 200)},
    };
    const QImage usual = filledImage(400, 300, Qt::white);
    const QImage expected = StepRenderer::render(step, usual).image;
    for (const int dotsPerMeter : {1, 40, 100000}) { // as a file's resolution chunk may state
        QImage stated = usual.copy();
        stated.setDotsPerMeterX(dotsPerMeter);
        stated.setDotsPerMeterY(dotsPerMeter);
        EXPECT_EQ(differingPixels(StepRenderer::render(step, stated).image, expected, usual.rect()), 0)
            << dotsPerMeter;
    }
}

// The export hands its loaded picture over: it is drawn on where it lies, without a second picture
// of its size, and composes as a picture the caller keeps does; a redaction still averages the
// pixels beneath the ring and the arrow, not them.
TEST(StepRenderer, AHandedOverPictureIsDrawnOnInPlaceAndComposesTheSame)
{
    const QImage screenshot = test::patternImage(400, 300).convertToFormat(QImage::Format_RGB32);
    const CaptureStep dragged = dragStep({50, 150}, {350, 150});
    CaptureStep redacted = dragged;
    redacted.annotations.push_back({.kind = AnnotationKind::redaction, .start = QPointF(0, 100), .end = QPointF(400, 200)});
    CaptureStep cropped = ringStep();
    cropped.customCrop = QRectF(100, 100, 200, 100);
    cropped.annotations.push_back({.kind = AnnotationKind::arrow, .start = QPointF(120, 120), .end = QPointF(280, 180)});
    const struct {
        const char* name;
        CaptureStep step;
        bool drawnInPlace;
    } cases[] = {{"ring and drag arrow", dragged, true}, {"redaction", redacted, false}, {"crop", cropped, false}};
    for (const auto& [name, step, drawnInPlace] : cases) {
        const QImage kept = StepRenderer::render(step, screenshot).image;
        QImage handed = screenshot.copy();
        const uchar* pixels = handed.constBits();
        const QImage composed = StepRenderer::render(step, std::move(handed)).image;
        EXPECT_EQ(composed, kept) << name;
        if (drawnInPlace) {
            EXPECT_EQ(composed.constBits(), pixels) << name;
        }
    }
}

TEST(StepRenderer, ComposesTheSamePictureOnManyThreadsAtOnce)
{
    const QImage pattern = test::patternImage(480, 320);
    CaptureStep step = ringStep();
    step.isFramed = true;
    step.framingTightness = 2;
    step.annotations = {
        {.kind = AnnotationKind::text, .start = QPointF(40, 40), .end = QPointF(300, 120), .text = "保存 保存する Save"},
        {.kind = AnnotationKind::badge, .start = QPointF(300, 200), .end = QPointF(300, 200)},
        {.kind = AnnotationKind::redaction, .start = QPointF(100, 150), .end = QPointF(260, 220)},
        {.kind = AnnotationKind::highlight, .start = QPointF(50, 200), .end = QPointF(400, 260)},
    };
    const StepRenderer::Output reference = StepRenderer::render(step, pattern);
    ASSERT_NE(reference.image.cacheKey(), pattern.cacheKey());
    std::vector<QImage> results(8);
    std::vector<std::thread> threads;
    for (QImage& result : results)
        threads.emplace_back([&] { result = StepRenderer::render(step, pattern).image; });
    for (std::thread& thread : threads)
        thread.join();
    for (const QImage& result : results)
        EXPECT_EQ(result, reference.image);
}

} // namespace
} // namespace qv
