#include "AXRoles.h"
#include "ActionTarget.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(AXRoles, ShouldRecordClickByRoleAndLabel)
{
    struct Case {
        std::optional<QString> role;
        std::optional<QString> label;
        bool recorded;
    };
    const Case cases[] = {
        {"AXButton", {}, true},          {"AXCheckBox", "", true},       {"AXCell", {}, true},
        {"AXTabGroup", {}, false},       {"AXTabGroup", "Tabs", true},   {"AXStaticText", "Hello", false},
        {"AXImage", "Logo", false},      {"AXGroup", "Panel", false},    {"AXScrollArea", "Scroller", false},
        {"AXSlider", "Volume", true},    {"AXSlider", {}, false},        {"AXSlider", "", false},
        {std::nullopt, "Label", false},  {"AXDisclosureTriangle", {}, true}, {"AXIncrementor", {}, true},
    };
    for (const Case& test : cases) {
        ActionTarget target;
        target.role = test.role;
        target.label = test.label;
        EXPECT_EQ(AXRoles::shouldRecordClick(target), test.recorded)
            << test.role.value_or("none").toStdString() << " / " << test.label.value_or("none").toStdString();
    }
}

} // namespace
} // namespace qv
