#include "Framing.h"
#include "RenderTestSupport.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::clickStep;

CaptureStep onElement(QRectF element, std::optional<QPointF> point = std::nullopt, std::int64_t tightness = 3)
{
    CaptureStep step = clickStep();
    step.target.elementFrame = element;
    step.actionPoint = point;
    step.framingTightness = tightness;
    return step;
}

CaptureStep atPoint(QPointF point, std::int64_t tightness = 3, double scale = 1)
{
    CaptureStep step = clickStep();
    step.actionPoint = point;
    step.framingTightness = tightness;
    step.scaleFactor = scale;
    return step;
}

CaptureStep dragStep(QPointF from, QPointF to)
{
    return test::withDrag(clickStep(), from, to);
}

CaptureStep withCrop(CaptureStep step, QRectF crop)
{
    step.customCrop = crop;
    return step;
}

CaptureStep unframed(CaptureStep step)
{
    step.isFramed = false;
    return step;
}

CaptureStep withMark(CaptureStep step, QPointF start, QPointF end)
{
    step.annotations.push_back({.kind = AnnotationKind::rectangle, .start = start, .end = end});
    return step;
}

struct FrameCase {
    const char* name;
    CaptureStep step;
    QSizeF size;
    QRectF expected;
};

void PrintTo(const FrameCase& c, std::ostream* out)
{
    *out << c.name;
}

class FramingCases : public testing::TestWithParam<FrameCase> {};

TEST_P(FramingCases, CropsThePicture)
{
    const FrameCase& c = GetParam();
    EXPECT_EQ(Framing::frame(c.step, c.size), c.expected);
}

const QSizeF wide(1000, 500);
const QRectF whole(0, 0, 1000, 500);
const QRectF button(450, 225, 100, 50); // centred on (500, 250)

INSTANTIATE_TEST_SUITE_P(
    Framing, FramingCases,
    testing::Values(
        FrameCase{"the worked example", onElement(button), wide, QRectF(240, 120, 520, 260)},
        FrameCase{"tightness 2", onElement(button, {}, 2), wide, QRectF(140, 70, 720, 360)},
        FrameCase{"tightness 5", onElement(button, {}, 5), wide, QRectF(370, 185, 260, 130)},
        FrameCase{"tightness 9 counts as 5", onElement(button, {}, 9), wide, QRectF(370, 185, 260, 130)},
        FrameCase{"tightness 1 shows everything", onElement(button, {}, 1), wide, whole},
        FrameCase{"tightness below 1 shows everything", onElement(button, {}, -4), wide, whole},
        FrameCase{"a fractional crop is made integral outwards", onElement(button), QSizeF(1001, 500),
                  QRectF(239, 120, 522, 260)},
        FrameCase{"the square around a bare point", atPoint({500, 250}), wide, QRectF(126, 63, 748, 374)},
        FrameCase{"the square grows with the scale", atPoint({250, 125}, 5, 2), wide, whole},
        FrameCase{"a focus near the far corner gives a crop flush with both edges", atPoint({900, 450}), wide,
                  QRectF(456, 228, 544, 272)},
        FrameCase{"a focus near the near corner gives a crop at the origin", atPoint({20, 10}), wide,
                  QRectF(0, 0, 520, 260)},
        FrameCase{"an element wide but low is still the focus (and too wide to crop)",
                  onElement(QRectF(25, 125, 950, 250), QPointF(500, 250)), wide, whole},
        FrameCase{"an element covering nearly everything yields to the point",
                  onElement(QRectF(10, 10, 950, 470), QPointF(500, 250)), wide, QRectF(126, 63, 748, 374)},
        FrameCase{"an element outside the picture yields to the point",
                  onElement(QRectF(2000, 2000, 50, 50), QPointF(500, 250)), wide, QRectF(126, 63, 748, 374)},
        FrameCase{"a drag spans its points grown by 20", dragStep({100, 100}, {300, 150}), wide,
                  QRectF(0, 0, 520, 260)},
        FrameCase{"a point far outside the picture gives nothing to centre on", atPoint({-500, 250}), wide, whole},
        FrameCase{"a framed step with nothing to centre on", clickStep(), wide, whole},
        FrameCase{"framing off", unframed(onElement(button)), wide, whole},
        FrameCase{"a manual crop wins, framing off or on", withCrop(unframed(onElement(button)), QRectF(10, 20, 30, 40)),
                  wide, QRectF(10, 20, 30, 40)},
        FrameCase{"a manual crop past the edge is cut there, not rounded",
                  withCrop(onElement(button), QRectF(900.5, 400.25, 300, 300)), wide,
                  QRectF(900.5, 400.25, 99.5, 99.75)},
        FrameCase{"a manual crop outside the picture shows everything",
                  withCrop(onElement(button), QRectF(1200, 0, 100, 100)), wide, whole},
        FrameCase{"a mark inside the crop leaves it", withMark(onElement(button), {300, 150}, {700, 350}), wide,
                  QRectF(240, 120, 520, 260)},
        // Joined with the mark the crop needs (240, 120, 560, 300): 600 by 300 around its centre.
        FrameCase{"a mark past the crop grows it in proportion", withMark(onElement(button), {700, 300}, {800, 420}),
                  wide, QRectF(220, 120, 600, 300)},
        FrameCase{"only the part of a mark inside the picture counts",
                  withMark(onElement(button), {700, 300}, {800, 900}), wide, QRectF(140, 120, 760, 380)},
        FrameCase{"a mark that needs the whole height shows everything",
                  withMark(onElement(button), {500, 0}, {520, 500}), wide, whole},
        FrameCase{"a manual crop may cut a mark", withMark(withCrop(onElement(button), QRectF(10, 20, 30, 40)), {0, 0}, {900, 400}),
                  wide, QRectF(10, 20, 30, 40)},
        FrameCase{"a picture without width", withCrop(onElement(button), QRectF(10, 20, 30, 40)), QSizeF(0, 500),
                  QRectF(0, 0, 0, 500)}));

TEST(Framing, DragJoinsTheElementAndFallsBackToItWhenTheSpanIsOutside)
{
    const QSizeF large(2000, 1000);
    CaptureStep step = dragStep({1000, 500}, {1020, 500});
    step.framingTightness = 5;
    // The span grown by 20 is (980, 480, 60, 40), centred on (1010, 500).
    EXPECT_EQ(Framing::frame(step, large), QRectF(750, 370, 520, 260));
    // Joined with the element it becomes (980, 480, 360, 140), centred on (1160, 550).
    step.target.elementFrame = QRectF(1300, 600, 40, 20);
    EXPECT_EQ(Framing::frame(step, large), QRectF(854, 397, 612, 306));

    // A drag whose grown span misses the picture falls through to the square around its start,
    // (-160, 140, 220, 220), of which (0, 140, 60, 220) is inside.
    CaptureStep outside = dragStep({-50, 250}, {-40, 250});
    EXPECT_EQ(Framing::frame(outside, wide), QRectF(0, 63, 748, 374));
}

TEST(Framing, ReadsScreenPointsThroughTheDisplayOriginAndScale)
{
    CaptureStep step = atPoint({1250, 125}, 3, 2);
    step.displayFrame = QRectF(1000, 0, 500, 250); // the point is pixel (500, 250)
    step.framingTightness = 2;
    // Square of 440 around (500, 250) clipped to (280, 30, 440, 440); cw = 748 and ch = 748 / 2 are
    // below the 1.7 x 440 = 748 height, so ch = 748 and cw = 1496: the whole picture.
    EXPECT_EQ(Framing::frame(step, wide), whole);
    step.scaleFactor = 1; // the point is pixel (250, 125)
    step.framingTightness = 3;
    EXPECT_EQ(Framing::frame(step, wide), QRectF(0, 0, 748, 374));
}

} // namespace
} // namespace qv
