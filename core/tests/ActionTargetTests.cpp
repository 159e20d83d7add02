#include "ActionKind.h"
#include "ActionTarget.h"
#include "ModelTestSupport.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace qv;
using qv::test::failsToDecode;
using qv::test::parseJson;

TEST(ActionKind, TextBlocksAreNotCapturedAndNamesAreExact)
{
    for (const ActionKind kind : allCases<ActionKind>())
        EXPECT_EQ(isCaptured(kind), kind != ActionKind::note && kind != ActionKind::section);
    EXPECT_EQ(allCases<ActionKind>().size(), 12u);
    EXPECT_EQ(fromString<ActionKind>(u"manual"), ActionKind::manual);
    EXPECT_EQ(fromString<ActionKind>(u"Click"), std::nullopt);
    EXPECT_EQ(toString(TypingIntent::delete_), "delete");
    EXPECT_EQ(toString(DragDistance::long_), "long");
    EXPECT_EQ(toString(DragDirection::downLeft), "downLeft");
}

TEST(ActionTarget, OpaqueWithoutALabelOrRoleOfOneCharacter)
{
    EXPECT_TRUE(ActionTarget().isOpaque());
    EXPECT_TRUE((ActionTarget{.label = "", .role = ""}.isOpaque()));
    EXPECT_TRUE((ActionTarget{.label = "", .identifier = "save"}.isOpaque()));
    EXPECT_FALSE((ActionTarget{.role = "AXButton"}.isOpaque()));
    EXPECT_FALSE((ActionTarget{.label = " "}.isOpaque()));
}

TEST(ActionTarget, JsonForm)
{
    EXPECT_EQ(ActionTarget::fromJson(parseJson("{}")), ActionTarget());
    EXPECT_EQ(ActionTarget().toJson().toObject(), QJsonObject({{"ancestryLabels", QJsonArray()}}));
    EXPECT_EQ(ActionTarget::fromJson(parseJson(R"({"ancestryLabels": null, "label": null, "extra": 1})")),
              ActionTarget());

    const ActionTarget framed = ActionTarget::fromJson(parseJson(R"({"elementFrame": [[10, 20], [30, 40]]})"));
    EXPECT_EQ(framed.elementFrame, QRectF(10, 20, 30, 40));
    EXPECT_EQ(framed.toJson()["elementFrame"].toArray(), parseJson("[[10, 20], [30, 40]]").toArray());

    const ActionTarget full = qv::test::fullyFilledStep().target;
    EXPECT_EQ(ActionTarget::fromJson(json::parse(json::toCompactJson(full.toJson()))), full);

    for (const char* bad : {R"({"isEnabled": "true"})", R"({"label": 3})", R"({"elementFrame": [10, 20, 30, 40]})",
                            R"({"ancestryLabels": ["a", null]})"})
        EXPECT_TRUE(failsToDecode([&] { ActionTarget::fromJson(parseJson(bad)); })) << bad;
    EXPECT_TRUE(failsToDecode([] { ActionTarget::fromJson(QJsonValue("label")); }));
}

TEST(ActionTarget, EqualityKeepsAncestryOrder)
{
    const ActionTarget ab{.ancestryLabels = {"a", "b"}};
    const ActionTarget ba{.ancestryLabels = {"b", "a"}};
    EXPECT_NE(ab, ba);
    EXPECT_NE((ActionTarget{.label = ""}), ActionTarget()); // empty is not absent
}
