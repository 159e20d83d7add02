#include "AnnotationGeometry.h"
#include "MarkText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qv {
namespace {

using namespace AnnotationGeometry;

Annotation mark(AnnotationKind kind, QPointF start, QPointF end, double lineWidth = 6, double fontSize = 34)
{
    return {.kind = kind, .start = start, .end = end, .lineWidth = lineWidth, .fontSize = fontSize};
}

void expectNear(QPointF actual, QPointF expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
}

double headLength(QPointF from, QPointF to, double lineWidth)
{
    const std::optional<ArrowHead> head = arrowHead(from, to, lineWidth);
    return head ? std::hypot(head->left.x() - to.x(), head->left.y() - to.y()) : -1;
}

TEST(AnnotationGeometry, ArrowHeadLengthFollowsWidthUntilTheArrowIsShort)
{
    EXPECT_NEAR(headLength({0, 0}, {100, 0}, 2), 14, 1e-9);
    EXPECT_NEAR(headLength({0, 0}, {100, 0}, 10), 36, 1e-9);
    EXPECT_NEAR(headLength({0, 0}, {20, 0}, 2), 12, 1e-9);
    EXPECT_NEAR(headLength({0, 0}, {20, 0}, 10), 12, 1e-9);
}

TEST(AnnotationGeometry, ArrowHeadSpreadsAroundTheTipAndTheShaftStopsInsideIt)
{
    const std::optional<ArrowHead> head = arrowHead({0, 0}, {100, 0}, 2);
    ASSERT_TRUE(head);
    expectNear(head->tip, {100, 0});
    expectNear(head->left, {100 - 14 * std::cos(0.42), 14 * std::sin(0.42)});
    expectNear(head->right, {100 - 14 * std::cos(0.42), -14 * std::sin(0.42)});
    expectNear(arrowShaftEnd({0, 0}, {100, 0}, 2), {100 - 0.72 * 14, 0});
    // Downwards: the shaft end lies on the line, 0.72 x 36 before the tip.
    expectNear(arrowShaftEnd({50, 0}, {50, 200}, 10), {50, 200 - 0.72 * 36});
}

TEST(AnnotationGeometry, ShortArrowHasNoHeadAndCoversItsBoxGrownByHalfItsWidth)
{
    EXPECT_FALSE(arrowHead({10, 10}, {10.5, 10}, 4));
    EXPECT_FALSE(arrowHead({10, 10}, {10, 10}, 4));
    expectNear(arrowShaftEnd({10, 10}, {10, 10.5}, 4), {10, 10.5});
    EXPECT_EQ(displayBounds(mark(AnnotationKind::arrow, {10, 10}, {10, 10.5}, 4)), QRectF(8, 8, 4, 4.5));
}

TEST(AnnotationGeometry, ArrowBoundsHoldTheHead)
{
    // A horizontal arrow's head spreads 14 x sin(0.42) above and below the shaft.
    const QRectF bounds = displayBounds(mark(AnnotationKind::arrow, {0, 50}, {100, 50}, 2));
    const double spread = 14 * std::sin(0.42);
    EXPECT_NEAR(bounds.top(), 50 - spread - 1, 1e-9);
    EXPECT_NEAR(bounds.bottom(), 50 + spread + 1, 1e-9);
    EXPECT_NEAR(bounds.left(), -1, 1e-9);
    EXPECT_NEAR(bounds.right(), 101, 1e-9);
}

TEST(AnnotationGeometry, BadgesTextsAndMosaicBlocksHaveTheirSizes)
{
    EXPECT_EQ(badgeRadius(10), 14);
    EXPECT_EQ(badgeRadius(40), 38);
    // Centred on the start; the end plays no part.
    EXPECT_EQ(displayBounds(mark(AnnotationKind::badge, {100, 100}, {500, 500}, 6, 40)), QRectF(62, 62, 76, 76));
    EXPECT_EQ(pixelBlockSize(QRectF(0, 0, 40, 300)), 8);
    EXPECT_DOUBLE_EQ(pixelBlockSize(QRectF(0, 0, 200, 300)), 28);
    // A text placed by a click covers four font sizes by 1.4 from the click; a larger box wins.
    EXPECT_EQ(displayBounds(mark(AnnotationKind::text, {10, 20}, {10, 20}, 6, 20)), QRectF(10, 20, 80, 28));
    EXPECT_EQ(displayBounds(mark(AnnotationKind::text, {300, 200}, {10, 20}, 6, 20)), QRectF(10, 20, 290, 180));
    for (const AnnotationKind kind :
         {AnnotationKind::rectangle, AnnotationKind::ellipse, AnnotationKind::redaction, AnnotationKind::highlight})
        EXPECT_EQ(displayBounds(mark(kind, {50, 80}, {10, 20}, 30)), QRectF(10, 20, 40, 60)) << toString(kind).toStdString();
}

TEST(AnnotationGeometry, HitTestGrowsByEightWithFarEdgesExclusive)
{
    const Annotation box = mark(AnnotationKind::rectangle, {100, 100}, {200, 150}, 20);
    struct Probe {
        QPointF point;
        bool hits;
    };
    for (const Probe probe : {
             Probe{{92, 120}, true},  Probe{{150, 92}, true},   Probe{{207.9, 120}, true}, Probe{{150, 157.9}, true},
             Probe{{208, 120}, false}, Probe{{150, 158}, false}, Probe{{91, 120}, false},  Probe{{150, 91}, false},
             Probe{{209, 120}, false}, Probe{{150, 159}, false},
         }) {
        EXPECT_EQ(hitTest(box, probe.point), probe.hits) << probe.point.x() << ", " << probe.point.y();
    }
    // The covered rectangle decides, not the box: a click-placed text reaches 4 font sizes right.
    EXPECT_TRUE(hitTest(mark(AnnotationKind::text, {0, 0}, {0, 0}, 6, 20), {87, 10}));
}

TEST(AnnotationGeometry, ClicksPlaceTextAndBadgesOnlyOtherMarksNeedADragOfSix)
{
    EXPECT_TRUE(isDragMeaningful(AnnotationKind::text, {5, 5}, {5, 5}));
    EXPECT_TRUE(isDragMeaningful(AnnotationKind::badge, {5, 5}, {5, 5}));
    EXPECT_FALSE(isDragMeaningful(AnnotationKind::rectangle, {0, 0}, {5, 0}));
    EXPECT_TRUE(isDragMeaningful(AnnotationKind::rectangle, {0, 0}, {6, 0}));
    EXPECT_FALSE(isDragMeaningful(AnnotationKind::arrow, {0, 0}, {3, 4.9}));
    EXPECT_TRUE(isDragMeaningful(AnnotationKind::redaction, {0, 0}, {3.6, 4.8}));
}

TEST(AnnotationGeometry, HandlesSitOnTheBoxInOrderOrOnTheArrowEnds)
{
    using H = ResizeHandle;
    const std::vector<std::pair<H, QPointF>> box{
        {H::topLeft, {10, 20}},     {H::top, {30, 20}},    {H::topRight, {50, 20}},  {H::right, {50, 40}},
        {H::bottomRight, {50, 60}}, {H::bottom, {30, 60}}, {H::bottomLeft, {10, 60}}, {H::left, {10, 40}},
    };
    EXPECT_EQ(resizeHandles(mark(AnnotationKind::ellipse, {50, 60}, {10, 20})), box);
    const std::vector<std::pair<H, QPointF>> arrow{{H::arrowTail, {50, 60}}, {H::arrowHead, {10, 20}}};
    EXPECT_EQ(resizeHandles(mark(AnnotationKind::arrow, {50, 60}, {10, 20})), arrow);
    EXPECT_TRUE(resizeHandles(mark(AnnotationKind::badge, {50, 60}, {10, 20})).empty());
    // A text has one: the right edge of its box, which sets the width it wraps at.
    const std::vector<std::pair<H, QPointF>> text{{H::right, {90, 34}}};
    EXPECT_EQ(resizeHandles(mark(AnnotationKind::text, {10, 20}, {10, 20}, 6, 20)), text);
}

TEST(AnnotationGeometry, DraggingATextsRightEdgeSetsItsWrapWidth)
{
    const Annotation text = mark(AnnotationKind::text, {10, 20}, {10, 20}, 6, 20);
    const Annotation wider = resized(text, ResizeHandle::right, {200, 90});
    EXPECT_EQ(wider.start, QPointF(10, 20));
    EXPECT_EQ(wider.end, QPointF(200, 20));
    EXPECT_EQ(displayBounds(wider), QRectF(10, 20, 190, 28));
    // Dragged past its start, it keeps the drag minimum and stays where it starts.
    EXPECT_EQ(resized(wider, ResizeHandle::right, {-50, 20}).end, QPointF(16, 20));
}

TEST(AnnotationGeometry, ATextIsKeptInsideItsPictureAndGrowsBeforeItWraps)
{
    const QString thirty = QStringLiteral("Click Save to keep the changes");
    const QRectF picture(0, 0, 1000, 500);
    const QRectF framed(200, 100, 520, 260);
    struct Case {
        const char* name;
        QPointF click;
        QRectF area;
        QString text;
        double fontSize;
        bool oneLine; // the text fits the area's width unwrapped
    };
    const Case cases[] = {
        {"in the middle", {300, 200}, picture, thirty, 30, true},
        {"near the right edge", {960, 200}, picture, thirty, 30, true},
        {"near the bottom right corner", {990, 495}, picture, thirty, 30, true},
        {"near the framed crop's far corner", {700, 350}, framed, thirty, 20, true},
        {"wider than the framed crop", {210, 110}, framed, thirty + u' ' + thirty, 30, false},
        {"near the left and top edges", {0, 0}, framed, thirty, 20, true},
    };
    for (const Case& c : cases) {
        const Annotation placed = mark(AnnotationKind::text, c.click, c.click, 6, c.fontSize);
        Annotation typed = placed;
        typed.text = c.text;
        const Annotation fitted = fittedText(typed, c.area, true);
        const QRectF bounds = displayBounds(fitted);
        EXPECT_TRUE(c.area.contains(bounds)) << c.name << ": " << testing::PrintToString(bounds);
        const double lineHeight = MarkText::height(QStringLiteral("x"), c.fontSize, 1000);
        EXPECT_EQ(bounds.height() < 1.5 * lineHeight, c.oneLine) << c.name << ": " << testing::PrintToString(bounds);
        if (!c.oneLine) {
            EXPECT_EQ(bounds.width(), c.area.width()) << c.name;
        }
        // Nothing moves it further than it must: a text that fits stays where it was clicked.
        if (c.area.contains(QRectF(c.click, QSizeF(bounds.width(), bounds.height())))) {
            EXPECT_EQ(bounds.topLeft(), c.click) << c.name;
        }
    }

    // A text with its own wrap width keeps it and only moves: up from the bottom edge here.
    Annotation wrapped = mark(AnnotationKind::text, {100, 480}, {300, 480}, 6, 30);
    wrapped.text = thirty;
    const QRectF kept = displayBounds(fittedText(wrapped, picture, false));
    EXPECT_EQ(kept.width(), 200);
    EXPECT_EQ(kept.left(), 100);
    EXPECT_EQ(kept.bottom(), 500);
    EXPECT_GT(kept.height(), 2 * MarkText::height(QStringLiteral("x"), 30, 1000));
    // Other marks are never moved.
    const Annotation box = mark(AnnotationKind::rectangle, {900, 400}, {1200, 600});
    EXPECT_EQ(fittedText(box, picture, true), box);
}

TEST(AnnotationGeometry, GrabsTheNearestHandleWithinToleranceEarlierOnATie)
{
    const Annotation box = mark(AnnotationKind::rectangle, {0, 0}, {10, 10});
    EXPECT_EQ(resizeHandle(box, {2.5, 0}, 5), ResizeHandle::topLeft); // as near to top
    EXPECT_EQ(resizeHandle(box, {3, 0}, 5), ResizeHandle::top);
    EXPECT_EQ(resizeHandle(box, {10, 7}, 3), ResizeHandle::right);
    EXPECT_EQ(resizeHandle(box, {13, 10}, 3), ResizeHandle::bottomRight); // exactly at the tolerance
    EXPECT_FALSE(resizeHandle(box, {13.1, 10}, 3));
    EXPECT_FALSE(resizeHandle(mark(AnnotationKind::badge, {0, 0}, {0, 0}), {0, 0}, 10));
    EXPECT_EQ(resizeHandle(mark(AnnotationKind::arrow, {0, 0}, {1, 0}), {0.5, 0}, 5), ResizeHandle::arrowTail);
}

TEST(AnnotationGeometry, ResizingMovesTheNamedEdgesNormalisesAndKeepsSixPerAxis)
{
    using H = ResizeHandle;
    const Annotation box = mark(AnnotationKind::highlight, {100, 100}, {200, 150});
    struct Case {
        const char* name;
        H handle;
        QPointF to;
        QPointF start;
        QPointF end;
    };
    for (const Case& c : {
             Case{"corner", H::topLeft, {90, 80}, {90, 80}, {200, 150}},
             Case{"edge moves one axis only", H::top, {500, 120}, {100, 120}, {200, 150}},
             Case{"turned over and normalised", H::topLeft, {260, 190}, {200, 150}, {260, 190}},
             Case{"narrower than 6 keeps the width", H::right, {105, 150}, {100, 100}, {200, 150}},
             Case{"exactly 6 is enough", H::right, {106, 150}, {100, 100}, {106, 150}},
             Case{"each axis on its own", H::bottomRight, {104, 180}, {100, 100}, {200, 180}},
             Case{"lower than 6 keeps the height", H::bottomLeft, {50, 103}, {50, 100}, {200, 150}},
         }) {
        const Annotation result = resized(box, c.handle, c.to);
        EXPECT_EQ(result.start, c.start) << c.name;
        EXPECT_EQ(result.end, c.end) << c.name;
        EXPECT_EQ(result.id, box.id);
        EXPECT_EQ(result.lineWidth, box.lineWidth);
    }
    // A box stored from bottom right to top left comes back normalised after any box resize.
    const Annotation reversed = resized(mark(AnnotationKind::rectangle, {200, 150}, {100, 100}), H::top, {0, 90});
    EXPECT_EQ(reversed.start, QPointF(100, 90));
    EXPECT_EQ(reversed.end, QPointF(200, 150));
    // Arrow ends move freely, with no minimum.
    const Annotation arrow = mark(AnnotationKind::arrow, {0, 0}, {50, 50});
    EXPECT_EQ(resized(arrow, H::arrowTail, {49, 49}).start, QPointF(49, 49));
    EXPECT_EQ(resized(arrow, H::arrowHead, {1, 1}).end, QPointF(1, 1));
}

TEST(AnnotationGeometry, HandleNamesAreStableTexts)
{
    EXPECT_EQ(toString(ResizeHandle::bottomLeft), "bottomLeft");
    EXPECT_EQ(fromString<ResizeHandle>(u"arrowHead"), ResizeHandle::arrowHead);
    EXPECT_FALSE(fromString<ResizeHandle>(u"middle"));
    EXPECT_EQ(allCases<ResizeHandle>().size(), 10u);
}

} // namespace
} // namespace qv
