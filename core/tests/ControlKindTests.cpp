#include "ControlKind.h"
#include "QVLocalization.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

ActionTarget target(std::optional<QString> role, std::optional<QString> subrole = {})
{
    return ActionTarget{.role = std::move(role), .subrole = std::move(subrole)};
}

TEST(ControlKind, NamesTheKindOfControlAsAPersonReadsIt)
{
    struct Case {
        ActionTarget target;
        std::optional<QString> name;
    };
    const Case cases[] = {
        {target("AXButton"), "Button"},
        {target("AXCheckBox"), "Check box"},
        {target("AXRadioButton"), "Radio button"},
        {target("AXRadioButton", "AXTabButton"), "Tab"}, // the subrole says more
        {target("AXTextField", "AXSecureTextField"), "Password field"},
        {target("AXPopUpButton"), "Drop-down list"},
        {target("AXMenuBarItem"), "Menu"},
        {target("AXMenu"), "Menu"},
        {target("AXButton", "AXUnknownSubrole"), "Button"},
        {target("AXDateTimePicker"), "Control"}, // a role of no known kind
        {target(""), std::nullopt},
        {target(std::nullopt), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(controlKindName(c.target), c.name) << c.target.role.value_or("(none)").toStdString();
}

TEST(ControlKind, NamesFollowTheLanguageInUse)
{
    for (const auto& [language, name] : {std::pair{"zh-Hans", "复选框"}, std::pair{"ja", "チェックボックス"}}) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        EXPECT_EQ(controlKindName(target("AXCheckBox")), QString::fromUtf8(name)) << language;
    }
    test::storeLanguageChoice("en");
    QVLocalization::reload();
}

} // namespace
} // namespace qv
