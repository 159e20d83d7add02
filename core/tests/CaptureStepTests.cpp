#include "CaptureStep.h"
#include "ModelTestSupport.h"

#include <QJsonObject>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;
using qv::test::failsToDecode;
using qv::test::parseJson;

namespace {

CaptureStep readStep(const QString& members = {})
{
    const QString text = QStringLiteral("{\"id\": \"6F9619FF-8B86-D011-B42D-00C04FC964FF\"%1%2}")
                             .arg(members.isEmpty() ? "" : ", ", members);
    return CaptureStep::fromJson(json::parse(text.toUtf8()));
}

CaptureStep clickAt(QPointF point)
{
    return {.kind = ActionKind::click, .displayFrame = QRectF(0, 0, 100, 100), .scaleFactor = 2, .actionPoint = point};
}

CaptureStep drag(QPointF from, QPointF to, QRectF display = QRectF(0, 0, 1000, 1000))
{
    return {.kind = ActionKind::drag, .displayFrame = display, .actionPoint = from, .dragEndPoint = to};
}

CaptureStep scroll(std::optional<double> amount, std::optional<ScrollDirection> direction = std::nullopt)
{
    return {.kind = ActionKind::scroll, .scrollDirection = direction, .scrollAmount = amount};
}

} // namespace

TEST(CaptureStep, ObjectWithOnlyIdReadsTheDefaults)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const CaptureStep step = readStep();
    EXPECT_GE(step.capturedAt, before);
    EXPECT_LE(step.capturedAt, QDateTime::currentDateTimeUtc());

    CaptureStep expected{.id = step.id, .capturedAt = step.capturedAt};
    EXPECT_EQ(step, expected);
    EXPECT_EQ(step.kind, ActionKind::manual);
    EXPECT_EQ(step.target, ActionTarget());
    EXPECT_EQ(step.displayID, 0u);
    EXPECT_EQ(step.displayFrame, QRectF());
    EXPECT_EQ(step.scaleFactor, 2);
    EXPECT_TRUE(step.isFramed);
    EXPECT_EQ(step.framingTightness, 3);
    EXPECT_TRUE(step.showsClickHighlight);
    EXPECT_EQ(step.clickHighlightColorHex, 0xEC3013u);
    EXPECT_EQ(step.clickHighlightRadius, 24);
    EXPECT_EQ(step.clickHighlightLineWidth, 4.5);
    EXPECT_FALSE(step.actionPoint || step.intelligence || step.customCrop || step.scrollDirection);
}

TEST(CaptureStep, RingDefaultsFollowTheScaleAsRead)
{
    struct Case {
        const char* members;
        double radius;
        double lineWidth;
    };
    const Case cases[] = {
        {R"("scaleFactor": 1)", 12, 2.25},
        {R"("scaleFactor": 3)", 36, 6.75},
        {R"("scaleFactor": 0)", 0.12, 0.0225}, // the floor of 0.01
        {R"("scaleFactor": -2)", 0.12, 0.0225},
        {R"("scaleFactor": null)", 24, 4.5},
        {R"("scaleFactor": 0, "clickHighlightRadius": 7, "clickHighlightLineWidth": 0)", 7, 0}, // stored values stay
    };
    for (const Case& c : cases) {
        const CaptureStep step = readStep(c.members);
        EXPECT_DOUBLE_EQ(step.clickHighlightRadius, c.radius) << c.members;
        EXPECT_DOUBLE_EQ(step.clickHighlightLineWidth, c.lineWidth) << c.members;
    }
    EXPECT_DOUBLE_EQ(CaptureStep::clickHighlightRadiusFor(1.5), 18);
    EXPECT_DOUBLE_EQ(CaptureStep::clickHighlightLineWidthFor(std::nan("")), 0.0225);
}

TEST(CaptureStep, RingLeftOutOfAStepBuiltInCodeFollowsItsScale)
{
    const CaptureStep atOne{.kind = ActionKind::click, .scaleFactor = 1};
    EXPECT_EQ(atOne.clickHighlightRadius, 12);
    EXPECT_EQ(atOne.clickHighlightLineWidth, 2.25);
    const CaptureStep flat{.scaleFactor = 0};
    EXPECT_DOUBLE_EQ(flat.clickHighlightRadius, 0.12);
    EXPECT_DOUBLE_EQ(flat.clickHighlightLineWidth, 0.0225);
    const CaptureStep atDefault;
    EXPECT_EQ(atDefault.clickHighlightRadius, 24);
    EXPECT_EQ(atDefault.clickHighlightLineWidth, 4.5);
    const CaptureStep given{.scaleFactor = 1, .clickHighlightRadius = 30, .clickHighlightLineWidth = 0};
    EXPECT_EQ(given.clickHighlightRadius, 30);
    EXPECT_EQ(given.clickHighlightLineWidth, 0);
}

TEST(CaptureStep, DetailsAndNestedRecordsReadStrictly)
{
    EXPECT_EQ(readStep(R"("scrollDirection": null)").scrollDirection, std::nullopt);
    EXPECT_EQ(readStep(R"("typingIntent": "delete")").typingIntent, TypingIntent::delete_);
    EXPECT_EQ(readStep(R"("kind": "Click")").kind, ActionKind::manual);
    const char* const failing[] = {
        R"("scrollDirection": "left")",
        R"("typingIntent": "Text")",
        R"("kind": 3)",
        R"("displayID": 4294967296)",
        R"("scaleFactor": "2")",
        R"("customCrop": [[0, 0], [1]])",
        R"("outcomeTarget": {"label": 5})",
        R"("annotations": [{"kind": "arrow"}])",
        R"("intelligence": {"source": "local", "confidence": 1, "flowRelation": {"kind": "starts", "relatedStepID": "x"}})",
    };
    for (const char* members : failing)
        EXPECT_TRUE(failsToDecode([&] { readStep(members); })) << members;
    EXPECT_TRUE(failsToDecode([] { CaptureStep::fromJson(parseJson(R"({"kind": "click"})")); }));
}

TEST(CaptureStep, ScreenPointsMapToImagePixels)
{
    CaptureStep step{.displayFrame = QRectF(-1920, 100, 1920, 1080),
                     .scaleFactor = 2,
                     .actionPoint = QPointF(-1900, 150),
                     .dragEndPoint = QPointF(-1000.5, 100)};
    step.target.elementFrame = QRectF(-1910, 140, 40, 20);
    EXPECT_EQ(step.actionPointInImage(), QPointF(40, 100));
    EXPECT_EQ(step.dragEndPointInImage(), QPointF(1839, 0));
    EXPECT_EQ(step.elementFrameInImage(), QRectF(20, 80, 80, 40));
    EXPECT_EQ(step.clickHighlightCenterInImage(), QPointF(40, 100));

    // A frame given with a negative size spans the same box.
    step.target.elementFrame = QRectF(-1870, 160, -40, -20);
    EXPECT_EQ(step.elementFrameInImage(), QRectF(20, 80, 80, 40));
    step.displayFrame = QRectF(0, 1180, -1920, -1080);
    EXPECT_EQ(step.actionPointInImage(), QPointF(40, 100));

    // The author's ring centre is already in pixels; the outcome target plays no part.
    step.clickHighlightPoint = QPointF(7, 8);
    step.outcomeTarget = ActionTarget{.elementFrame = QRectF(0, 0, 1, 1)};
    EXPECT_EQ(step.clickHighlightCenterInImage(), QPointF(7, 8));

    const CaptureStep flat{.displayFrame = QRectF(50, 50, 10, 10), .scaleFactor = 0,
                           .actionPoint = QPointF(99, 99)};
    EXPECT_EQ(flat.actionPointInImage(), QPointF(0, 0));

    const CaptureStep pointless{.kind = ActionKind::click};
    EXPECT_FALSE(pointless.actionPointInImage() || pointless.dragEndPointInImage() || pointless.elementFrameInImage()
                 || pointless.clickHighlightCenterInImage());
    EXPECT_FALSE(pointless.hasVisibleClickHighlight());
}

TEST(CaptureStep, ClickHighlightVisibilityAndHitTest)
{
    CaptureStep step = clickAt(QPointF(10, 10)); // centre (20, 20) in pixels
    step.clickHighlightRadius = 5;
    EXPECT_TRUE(step.hasVisibleClickHighlight());
    EXPECT_TRUE(step.clickHighlightContains(QPointF(25, 20), 0));  // on the ring
    EXPECT_TRUE(step.clickHighlightContains(QPointF(28, 20), 3));  // radius plus tolerance exactly
    EXPECT_FALSE(step.clickHighlightContains(QPointF(28.01, 20), 3));
    EXPECT_FALSE(step.clickHighlightContains(QPointF(26, 20), -4)); // negative tolerance counts as 0
    step.clickHighlightRadius = -5;
    EXPECT_TRUE(step.clickHighlightContains(QPointF(20, 20), 0)); // negative radius counts as 0
    EXPECT_FALSE(step.clickHighlightContains(QPointF(21, 20), 0));

    step.showsClickHighlight = false;
    EXPECT_FALSE(step.hasVisibleClickHighlight());
    EXPECT_FALSE(step.clickHighlightContains(QPointF(20, 20), 100));

    for (const ActionKind kind : {ActionKind::typing, ActionKind::manual}) {
        CaptureStep quiet = clickAt(QPointF(10, 10));
        quiet.kind = kind;
        quiet.clickHighlightPoint = QPointF(20, 20);
        EXPECT_FALSE(quiet.hasVisibleClickHighlight()) << toString(kind).toStdString();
        EXPECT_FALSE(quiet.clickHighlightContains(QPointF(20, 20), 100)) << toString(kind).toStdString();
        EXPECT_TRUE(quiet.clickHighlightCenterInImage());
    }

    CaptureStep placedOnly{.kind = ActionKind::dwell, .clickHighlightPoint = QPointF(3, 4)};
    EXPECT_TRUE(placedOnly.hasVisibleClickHighlight());
    EXPECT_TRUE(placedOnly.clickHighlightContains(QPointF(3, 28), 0));
}

TEST(CaptureStep, DragDirectionSectorsIncludeTheirLowerBound)
{
    const std::pair<double, DragDirection> cases[] = {
        {-180, DragDirection::left},        {-157.500001, DragDirection::left},
        {-157.5, DragDirection::upLeft},    {-112.500001, DragDirection::upLeft},
        {-112.5, DragDirection::up},        {-67.5, DragDirection::upRight},
        {-22.5, DragDirection::right},      {0, DragDirection::right},
        {22.499999, DragDirection::right},  {22.5, DragDirection::downRight},
        {67.5, DragDirection::down},        {112.5, DragDirection::downLeft},
        {157.499999, DragDirection::downLeft}, {157.5, DragDirection::left},
        {180, DragDirection::left},
    };
    for (const auto& [degrees, direction] : cases)
        EXPECT_EQ(DragSummary::directionForAngle(degrees), direction) << degrees;
}

TEST(CaptureStep, DragSummaries)
{
    EXPECT_FALSE(drag({100, 100}, {100, 100}).dragSummary());
    EXPECT_EQ(drag({100, 100}, {200, 100}).dragSummary()->direction, DragDirection::right);
    EXPECT_EQ(drag({100, 100}, {100, 0}).dragSummary()->direction, DragDirection::up);
    EXPECT_EQ(drag({100, 100}, {0, 100}).dragSummary()->direction, DragDirection::left);
    EXPECT_EQ(drag({100, 100}, {0, 0}).dragSummary()->direction, DragDirection::upLeft);
    EXPECT_EQ(drag({100, 100}, {150, 150}).dragSummary()->direction, DragDirection::downRight);

    // The display 3000 × 4000 has the diagonal 5000: 300 and 1100 points are 0.06 and 0.22 of it.
    const QRectF display(0, 0, 3000, 4000);
    const std::pair<double, DragDistance> distances[] = {
        {299.9, DragDistance::short_}, {300, DragDistance::medium}, {1099.9, DragDistance::medium},
        {1100, DragDistance::long_}};
    for (const auto& [length, distance] : distances)
        EXPECT_EQ(drag({0, 0}, {0, length}, display).dragSummary(), (DragSummary{DragDirection::down, distance})) << length;

    // With a zero display the ratio is the plain length in points.
    EXPECT_EQ(drag({0, 0}, {0.05, 0}, QRectF()).dragSummary()->distance, DragDistance::short_);
    EXPECT_EQ(drag({0, 0}, {0.06, 0}, QRectF()).dragSummary()->distance, DragDistance::medium);

    CaptureStep notADrag = drag({0, 0}, {100, 0});
    notADrag.kind = ActionKind::click;
    EXPECT_FALSE(notADrag.dragSummary());
    CaptureStep noEnd = drag({0, 0}, {100, 0});
    noEnd.dragEndPoint.reset();
    EXPECT_FALSE(noEnd.dragSummary());
}

TEST(CaptureStep, ScrollSummaries)
{
    const std::pair<double, ScrollDistance> distances[] = {{19.9, ScrollDistance::short_},
                                                           {20, ScrollDistance::medium},
                                                           {149.9, ScrollDistance::medium},
                                                           {150, ScrollDistance::long_},
                                                           {-150, ScrollDistance::long_}};
    for (const auto& [amount, distance] : distances)
        EXPECT_EQ(scroll(amount).scrollSummary()->distance, distance) << amount;

    EXPECT_EQ(scroll(-30).scrollSummary(), (ScrollSummary{ScrollDirection::down, ScrollDistance::medium}));
    EXPECT_EQ(scroll(30).scrollSummary()->direction, ScrollDirection::up);
    EXPECT_EQ(scroll(30, ScrollDirection::down).scrollSummary()->direction, ScrollDirection::down);
    EXPECT_FALSE(scroll(0).scrollSummary());
    EXPECT_FALSE(scroll(std::numeric_limits<double>::quiet_NaN()).scrollSummary());
    EXPECT_FALSE(scroll(std::nullopt, ScrollDirection::up).scrollSummary());
    CaptureStep notAScroll = scroll(30);
    notAScroll.kind = ActionKind::drag;
    EXPECT_FALSE(notAScroll.scrollSummary());
}

TEST(CaptureStep, ScalingMultipliesImageSpaceOnly)
{
    CaptureStep step = qv::test::fullyFilledStep();
    step.customCrop = QRectF(100, 60, -40, 20); // a crop with a negative width spans 60...100
    const CaptureStep half = step.scaled(0.5);

    EXPECT_EQ(half.scaleFactor, 0.75);
    EXPECT_EQ(half.customCrop, QRectF(30, 30, 20, 10));
    EXPECT_EQ(half.clickHighlightRadius, 9);
    EXPECT_EQ(half.clickHighlightLineWidth, 1.5);
    EXPECT_EQ(half.clickHighlightPoint, QPointF(150, 100));
    const Annotation& mark = half.annotations.at(0);
    EXPECT_EQ(mark.start, QPointF(0.5, 1));
    EXPECT_EQ(mark.end, QPointF(1.5, 2));
    EXPECT_EQ(mark.lineWidth, 1);
    EXPECT_EQ(mark.fontSize, 10);
    EXPECT_EQ(mark.opacity, 0.5);
    EXPECT_EQ(mark.id, step.annotations.at(0).id);

    // Screen points stay, so every mapped value follows the factor.
    EXPECT_EQ(half.displayFrame, step.displayFrame);
    EXPECT_EQ(half.actionPoint, step.actionPoint);
    EXPECT_EQ(half.target, step.target);
    EXPECT_EQ(*half.actionPointInImage(), *step.actionPointInImage() * 0.5);
    EXPECT_EQ(*half.elementFrameInImage(), QRectF(step.elementFrameInImage()->topLeft() * 0.5,
                                                  step.elementFrameInImage()->size() * 0.5));

    for (const double factor : {1.0, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()})
        EXPECT_EQ(step.scaled(factor), step) << factor;
}

TEST(CaptureStep, TextBlocks)
{
    const QUuid id = QUuid::createUuid();
    const CaptureStep section = CaptureStep::textBlock(ActionKind::section, "Set-up", "Before you start", id);
    EXPECT_EQ(section.id, id);
    EXPECT_EQ(section.kind, ActionKind::section);
    EXPECT_EQ(section.title, "Set-up");
    EXPECT_EQ(section.caption, "Before you start");
    EXPECT_EQ(section.scaleFactor, 1);
    EXPECT_FALSE(section.isFramed);
    EXPECT_FALSE(section.showsClickHighlight);
    EXPECT_EQ(section.clickHighlightRadius, 12);
    EXPECT_EQ(section.clickHighlightLineWidth, 2.25);
    EXPECT_TRUE(section.capturedAt.isValid());
    EXPECT_EQ(section.target, ActionTarget());
    EXPECT_FALSE(section.screenshotFile || section.actionPoint || section.intelligence);
}

TEST(CaptureStep, PendingPrivacyRedactions)
{
    auto mark = [](AnnotationKind kind, bool review) {
        return Annotation{.id = QUuid::createUuid(), .kind = kind, .requiresPrivacyReview = review};
    };
    const CaptureStep step{.annotations = {mark(AnnotationKind::redaction, true), mark(AnnotationKind::redaction, false),
                                           mark(AnnotationKind::highlight, true), mark(AnnotationKind::redaction, true)}};
    const std::vector<Annotation> pending = step.pendingPrivacyRedactions();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0], step.annotations[0]);
    EXPECT_EQ(pending[1], step.annotations[3]);
    EXPECT_TRUE(CaptureStep().pendingPrivacyRedactions().empty());
}
