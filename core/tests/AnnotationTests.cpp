#include "Annotation.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace qv;
using qv::test::failsToDecode;
using qv::test::parseJson;

namespace {

Annotation mark(AnnotationKind kind, QPointF start = {}, QPointF end = {})
{
    return {.id = QUuid::createUuid(), .kind = kind, .start = start, .end = end};
}

} // namespace

TEST(Annotation, ReadsDefaultsForAbsentKeysAndFailsWithoutIdOrKnownKind)
{
    const Annotation read = Annotation::fromJson(
        parseJson(R"({"id": "00000000-0000-4000-8000-00000000000A", "kind": "text", "opacity": null})"));
    const Annotation expected{.id = QUuid::fromString(u"00000000-0000-4000-8000-00000000000a"),
                              .kind = AnnotationKind::text,
                              .start = QPointF(0, 0),
                              .end = QPointF(0, 0),
                              .text = "",
                              .colorHex = 0xEC3013,
                              .lineWidth = 6,
                              .isFilled = false,
                              .opacity = 1,
                              .fontSize = 34,
                              .requiresPrivacyReview = false};
    EXPECT_EQ(read, expected);

    const char* const bad[] = {
        R"({"kind": "arrow"})",
        R"({"id": "00000000-0000-4000-8000-00000000000A"})",
        R"({"id": "00000000-0000-4000-8000-00000000000A", "kind": "Arrow"})",
        R"({"id": "00000000-0000-4000-8000-00000000000A", "kind": "arrow", "colorHex": -1})",
        R"({"id": "00000000-0000-4000-8000-00000000000A", "kind": "arrow", "isFilled": 1})",
        R"({"id": "00000000-0000-4000-8000-00000000000A", "kind": "arrow", "start": {"x": 1, "y": 2}})",
    };
    for (const char* text : bad)
        EXPECT_TRUE(failsToDecode([&] { Annotation::fromJson(parseJson(text)); })) << text;
}

TEST(Annotation, WritesEveryKeyAndRoundTrips)
{
    const Annotation badge = qv::test::fullyFilledStep().annotations.at(0);
    const QJsonValue encoded = badge.toJson();
    EXPECT_EQ(qv::test::keysOf(encoded), QStringList({"colorHex", "end", "fontSize", "id", "isFilled", "kind",
                                                       "lineWidth", "opacity", "requiresPrivacyReview", "start",
                                                       "text"}));
    EXPECT_EQ(Annotation::fromJson(encoded), badge);
    EXPECT_EQ(Annotation{}.toJson()["colorHex"].toInteger(), 15478803);
}

TEST(Annotation, Geometry)
{
    Annotation box = mark(AnnotationKind::rectangle, {50, 40}, {10, 10});
    EXPECT_EQ(box.frame(), QRectF(10, 10, 40, 30));
    box.lineWidth = 6;
    EXPECT_EQ(box.hitRect(8), QRectF(-4, -4, 68, 58));
    EXPECT_EQ(box.hitRect(0), QRectF(4, 4, 52, 42));

    const Annotation moved = box.translated(QSizeF(5, -10));
    EXPECT_EQ(moved.start, QPointF(55, 30));
    EXPECT_EQ(moved.end, QPointF(15, 0));
    EXPECT_EQ(moved.lineWidth, box.lineWidth);

    box.text = "label";
    box.opacity = 0.5;
    const Annotation doubled = box.scaled(2);
    EXPECT_EQ(doubled.start, QPointF(100, 80));
    EXPECT_EQ(doubled.end, QPointF(20, 20));
    EXPECT_EQ(doubled.lineWidth, 12);
    EXPECT_EQ(doubled.fontSize, 68);
    EXPECT_EQ(doubled.opacity, 0.5);
    EXPECT_EQ(doubled.text, "label");
    for (const double factor : {1.0, 0.0, -2.0, std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity()})
        EXPECT_EQ(box.scaled(factor), box) << factor;
}

TEST(Annotation, BadgeOrdinalsCountBadgesOnly)
{
    const std::vector<Annotation> marks{mark(AnnotationKind::badge), mark(AnnotationKind::arrow),
                                        mark(AnnotationKind::badge)};
    EXPECT_EQ(badgeOrdinal(marks, marks[0].id), 1);
    EXPECT_EQ(badgeOrdinal(marks, marks[2].id), 2);
    EXPECT_EQ(badgeOrdinal(marks, marks[1].id), std::nullopt);
    EXPECT_EQ(badgeOrdinal(marks, QUuid::createUuid()), std::nullopt);
    EXPECT_EQ(nextBadgeOrdinal(marks), 3);
    EXPECT_EQ(nextBadgeOrdinal({}), 1);
}
