#include "KeyCodes.h"
#include "QVLocalization.h"
#include "StepTitler.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <map>

namespace qv {
namespace {

// A layout that types the lower-case letter of a few keys and a control character for one.
class FakeLayout final : public KeyboardLayout {
public:
    std::optional<QString> unmodifiedText(quint16 keyCode) const override
    {
        const auto found = texts.find(keyCode);
        return found == texts.end() ? std::nullopt : std::optional(found->second);
    }
    std::map<quint16, QString> texts{{1, "s"}, {0, "a"}, {24, "="}, {110, "\x03"}, {50, QStringLiteral("ы")}};
};

ActionTarget target(std::optional<QString> role, std::optional<QString> label = {},
                    std::optional<QString> roleDescription = {}, std::optional<QString> appName = {})
{
    ActionTarget result;
    result.role = std::move(role);
    result.label = std::move(label);
    result.roleDescription = std::move(roleDescription);
    result.appName = std::move(appName);
    return result;
}

ActionTarget tab(const QString& label)
{
    ActionTarget result = target("AXRadioButton", label);
    result.subrole = QStringLiteral("AXTabButton");
    return result;
}

// A switch (GTK's check box that toggles) as it was at the press.
ActionTarget switchControl(std::optional<QString> label, std::optional<bool> isOn)
{
    ActionTarget result = target("AXCheckBox", std::move(label), "toggle button");
    result.subrole = QStringLiteral("AXSwitch");
    result.isSelected = isOn;
    return result;
}

TEST(StepTitler, ClickTitlesPickVerbAndDescription)
{
    struct Case {
        ActionKind kind;
        ActionTarget target;
        QString title;
    };
    const Case cases[] = {
        {ActionKind::click, target("AXButton", "Save"), "Click “Save”"},
        {ActionKind::rightClick, target("AXButton", "Save"), "Right-click “Save”"},
        {ActionKind::doubleClick, target("AXCell", "Row 3"), "Double-click “Row 3”"},
        {ActionKind::middleClick, target("AXLink", "Docs"), "Middle-click “Docs”"},
        {ActionKind::drag, target("AXSlider", "Volume"), "Drag “Volume”"},
        {ActionKind::click, target("AXMenuItem", {}, "menu item"), "Choose the menu item"},
        {ActionKind::click, target("AXTextField", {}, "text"), "Click the text field"},
        {ActionKind::click, target("AXButton"), "Click the button"},
        {ActionKind::click, target("AXGroup", {}, "group", "Editor"), "Click in Editor"},
        {ActionKind::click, target("AXTabGroup", {}, "tab group", "Editor"), "Open in Editor"},
        {ActionKind::click, target({}, {}, "button"), "Click on the page"},
        {ActionKind::click, target("AXButton", " "), "Click “ ”"},
        {ActionKind::click, target("AXCheckBox", "Remember me"), "Check “Remember me”"},
        {ActionKind::click, target("AXRadioButton", "Large"), "Choose “Large”"},
        {ActionKind::click, tab("Page 2"), "Open “Page 2”"},
        {ActionKind::click, switchControl("Wi-Fi", false), "Turn on “Wi-Fi”"},
        {ActionKind::click, switchControl("Wi-Fi", true), "Turn off “Wi-Fi”"},
        {ActionKind::click, switchControl("Wi-Fi", std::nullopt), "Toggle “Wi-Fi”"},
        {ActionKind::click, switchControl({}, false), "Turn on the switch"},
        {ActionKind::click, target("AXMenuButton", "Menu"), "Choose “Menu”"},
        {ActionKind::click, target("AXPopUpButton", "Size"), "Expand “Size”"},
        {ActionKind::click, target("AXComboBox", "City"), "Expand “City”"},
        {ActionKind::click, target("AXLink", "Docs"), "Open the link “Docs”"},
        {ActionKind::click, target("AXTextField", "Name"), "Click “Name”"},
        {ActionKind::dwell, target("AXButton", "Help"), "Hover over “Help”"},
        {ActionKind::dwell, target("AXButton", {}, "button"), "Hover"},
        {ActionKind::manual, target("AXButton", "Help"), "Screenshot"},
        {ActionKind::shortcut, target("AXButton", "Help"), "Press a keyboard shortcut"},
        {ActionKind::note, target({}), "Note"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(StepTitler::title(test.kind, test.target), test.title) << test.title.toStdString();
}

// The kind of an unlabelled control is the guide's own word in the guide's language, never the
// role name the recorded program gives it ("text", in English whatever the language).
TEST(StepTitler, AnUnlabelledControlIsNamedByItsKindInTheLanguageInUse)
{
    struct Case {
        const char* language;
        const char* textField;
        const char* checkBox;
        const char* switchOn;
    };
    for (const Case& c : {Case{"zh-Hans", "点击文本框", "勾选复选框", "打开开关"},
                          Case{"ja", "テキストフィールドをクリック", "チェックボックスをチェック", "スイッチをオンにする"},
                          Case{"en", "Click the text field", "Check the check box", "Turn on the switch"}}) {
        test::storeLanguageChoice(c.language);
        QVLocalization::reload();
        EXPECT_EQ(StepTitler::title(ActionKind::click, target("AXTextField", {}, "text")), QString::fromUtf8(c.textField))
            << c.language;
        EXPECT_EQ(StepTitler::title(ActionKind::click, target("AXCheckBox", {}, "check box")), QString::fromUtf8(c.checkBox))
            << c.language;
        EXPECT_EQ(StepTitler::title(ActionKind::click, switchControl({}, false)), QString::fromUtf8(c.switchOn)) << c.language;
    }
}

// A click flips a switch: one whose side at the press was not read is named by the side a look after
// the click finds it on. A side read at the press, and every other control, are titled as at the press.
TEST(StepTitler, AClickIsTitledWithTheSideASwitchIsOnAfterIt)
{
    struct Case {
        ActionTarget pressed;
        ActionTarget after;
        QString title;
    };
    const Case cases[] = {
        {switchControl("Wi-Fi", std::nullopt), switchControl("Wi-Fi", true), "Turn on “Wi-Fi”"},
        {switchControl("Wi-Fi", std::nullopt), switchControl("Wi-Fi", false), "Turn off “Wi-Fi”"},
        {switchControl("Wi-Fi", std::nullopt), switchControl("Wi-Fi", std::nullopt), "Toggle “Wi-Fi”"},
        {switchControl("Wi-Fi", false), switchControl("Wi-Fi", false), "Turn on “Wi-Fi”"},
        {switchControl({}, std::nullopt), switchControl({}, false), "Turn off the switch"},
        {target("AXCheckBox", "Remember me"), switchControl("Remember me", false), "Check “Remember me”"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(StepTitler::clickTitleAfter(test.pressed, test.after), test.title) << test.title.toStdString();
}

TEST(StepTitler, TypingAndScrollTitles)
{
    const ActionTarget field = target("AXTextField", "Name");
    const ActionTarget unlabelled = target("AXTextField");
    EXPECT_EQ(StepTitler::title(ActionKind::typing, unlabelled), "Type");
    EXPECT_EQ(StepTitler::title(ActionKind::typing, unlabelled, TypingIntent::text), "Enter text");
    EXPECT_EQ(StepTitler::title(ActionKind::typing, field), "Type in “Name”");
    EXPECT_EQ(StepTitler::title(ActionKind::typing, field, TypingIntent::text), "Type in “Name”");
    EXPECT_EQ(StepTitler::title(ActionKind::typing, unlabelled, TypingIntent::delete_), "Delete text");
    EXPECT_EQ(StepTitler::title(ActionKind::typing, field, TypingIntent::delete_), "Delete text in “Name”");
    EXPECT_EQ(StepTitler::title(ActionKind::scroll, field), "Scroll");
    EXPECT_EQ(StepTitler::title(ActionKind::scroll, field, {}, ScrollDirection::up), "Scroll up");
    EXPECT_EQ(StepTitler::title(ActionKind::scroll, field, {}, ScrollDirection::down), "Scroll down");
}

TEST(StepTitler, ShortcutNamesAreWrittenAsTheDesktopWritesThem)
{
    const FakeLayout layout;
    using namespace EventFlag;
    struct Case {
        quint16 keyCode;
        quint64 flags;
        QString name;
    };
    const Case cases[] = {
        {0, control, "Ctrl+A"},
        {1, command | shift, "Shift+Super+S"},
        {1, shift | control | option | command, "Ctrl+Alt+Shift+Super+S"}, // one order, whatever was held
        {KeyCode::returnKey, control | option | command | capsLock, "Ctrl+Alt+Super+Return"},
        {KeyCode::space, command, "Super+Space"},
        {KeyCode::functionKeys[4], 0, "F5"},
        {KeyCode::functionKeys[19], option, "Alt+F20"},
        {KeyCode::escape, 0, "Esc"},
        {KeyCode::tab, control, "Ctrl+Tab"},
        {KeyCode::deleteKey, control, "Ctrl+Backspace"},
        {KeyCode::forwardDelete, 0, "Delete"},
        {KeyCode::pageDown, control, "Ctrl+Page Down"},
        {KeyCode::home, 0, "Home"},
        {KeyCode::leftArrow, option, "Alt+Left"},
        {KeyCode::keypadEnter, 0, "Enter"},
        {24, control, "Ctrl+="},
        {50, control, "Ctrl+Ы"}, // upper-cased as the layout types it
        {200, 0, "Key 200"},
        {110, 0, "Key 110"}, // a control character names nothing
    };
    for (const Case& test : cases)
        EXPECT_EQ(StepTitler::shortcutName(test.keyCode, test.flags, layout), test.name) << test.name.toStdString();
    EXPECT_EQ(StepTitler::shortcutTitle(1, control, layout), "Press Ctrl+S");
}

TEST(StepTitler, TitlesInEveryLanguage)
{
    const FakeLayout layout;
    const ActionTarget button = target("AXButton", "Save Report");
    const ActionTarget field = target("AXTextField", "Name:");
    const std::map<QString, QStringList> expected{
        {"en", {"Click “Save Report”", "Type in “Name:”", "Press Ctrl+S"}},
        {"zh-Hans", {"点击“Save Report”", "在“Name:”中输入", "按 Ctrl+S"}},
        {"ja", {"「Save Report」をクリック", "「Name:」に入力", "Ctrl+S を押す"}},
    };
    for (const auto& [language, titles] : expected) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        EXPECT_EQ((QStringList{StepTitler::title(ActionKind::click, button),
                               StepTitler::title(ActionKind::typing, field, TypingIntent::text),
                               StepTitler::shortcutTitle(1, EventFlag::control, layout)}),
                  titles);
    }
    test::storeLanguageChoice("en");
    QVLocalization::reload();
}

} // namespace
} // namespace qv
