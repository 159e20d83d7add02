// Hot-key bindings: names and display strings, their JSON form, and the rules that refuse one.
#include "HotKeyAction.h"
#include "HotKeyRejection.h"
#include "HotKeyValidation.h"
#include "KeyBinding.h"
#include "QVLocalization.h"
#include "TestEnvironment.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

using qv::HotKeyAction;
using qv::HotKeyModifiers;
using qv::HotKeyRejection;
using qv::KeyBinding;

constexpr auto control = HotKeyModifiers::control;
constexpr auto option = HotKeyModifiers::option;
constexpr auto shift = HotKeyModifiers::shift;
constexpr auto command = HotKeyModifiers::command;

KeyBinding key(std::uint16_t code, HotKeyModifiers modifiers = option | command, std::optional<QString> label = {})
{
    return {.keyCode = code, .modifiers = modifiers, .keyLabel = std::move(label)};
}

TEST(KeyBinding, NamesTheKey)
{
    struct Case {
        KeyBinding binding;
        QString name;
    };
    const Case cases[] = {
        {key(36, {}, "x"), "Return"}, // a named key wins over the label
        {key(49), "Space"},
        {key(116), "Page Up"},
        {key(111), "F12"},
        {key(126), "Up"},
        {key(53), "Esc"},
        {key(51), "Backspace"},
        {key(117), "Delete"},
        {key(105), "F13"},
        {key(0, {}, "q"), "Q"}, // the label wins over the US layout
        {key(0, {}, "ß"), "SS"}, // full upper-casing
        {key(0, {}, "ä"), "Ä"},
        {key(0, {}, ""), "A"},
        {key(42), "\\"},
        {key(50), "`"},
        {key(10), "Key 10"},
        {key(82), "Key 82"},    // a keypad key
        {key(65535), "Key 65535"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.binding.keyName(), c.name) << c.binding.keyCode;
}

TEST(KeyBinding, KeysKeepTheirNamesInEveryLanguage)
{
    qv::test::storeLanguageChoice("ja");
    qv::QVLocalization::reload();
    EXPECT_EQ(key(49).displayString(), "Alt+Super+Space");
    EXPECT_EQ(key(10).displayString(), "Alt+Super+キー 10");
    qv::test::storeLanguageChoice("en");
    qv::QVLocalization::reload();
}

TEST(KeyBinding, WritesTheCombinationWithModifierNamesInTheirFixedOrder)
{
    EXPECT_EQ(qv::defaultBinding(HotKeyAction::toggleCapture).displayString(), "Alt+Super+5");
    EXPECT_EQ(qv::defaultBinding(HotKeyAction::manualShot).displayString(), "Alt+Super+4");
    EXPECT_EQ(qv::defaultBinding(HotKeyAction::togglePause).displayString(), "Alt+Super+6");
    EXPECT_EQ(qv::defaultBinding(HotKeyAction::undoLastStep).displayString(), "Alt+Super+Z");
    EXPECT_EQ(key(122, command | shift | option | control).displayString(), "Ctrl+Alt+Shift+Super+F1");
    EXPECT_EQ(key(121, shift | control).displayString(), "Ctrl+Shift+Page Down");
    EXPECT_EQ(key(0, {}).displayString(), "A");
}

TEST(HotKeyModifiers, KeepUnknownBitsAndCountOnlyControlOptionCommand)
{
    const HotKeyModifiers odd(26); // option, command and a bit of no member
    EXPECT_EQ((KeyBinding{0, odd}.displayString()), "Alt+Super+A");
    EXPECT_EQ(KeyBinding::fromJson(KeyBinding{0, odd}.toJson()).modifiers.rawValue(), 26);
    EXPECT_TRUE(odd.isSufficient());
    EXPECT_FALSE(HotKeyModifiers(16 | 4).isSufficient());
    EXPECT_FALSE(HotKeyModifiers().isSufficient());
    for (const HotKeyModifiers member : {control, option, command})
        EXPECT_TRUE(member.isSufficient());

    HotKeyModifiers set = option | shift;
    set.insert(command);
    set.remove(shift);
    EXPECT_EQ(set.rawValue(), 10);
    EXPECT_TRUE(HotKeyModifiers::qualifying.contains(set));
    EXPECT_EQ((set ^ option).rawValue(), 8);
    EXPECT_EQ((set & HotKeyModifiers(12)).rawValue(), 8);
}

TEST(KeyBinding, JsonForm)
{
    const auto json = [](const char* text) { return QJsonDocument::fromJson(text).object(); };

    EXPECT_EQ(KeyBinding::fromJson(json(R"({"keyCode": 23, "modifiers": 10})")),
              qv::defaultBinding(HotKeyAction::toggleCapture));
    EXPECT_EQ(qv::defaultBinding(HotKeyAction::toggleCapture).toJson(), QJsonValue(json(R"({"keyCode": 23, "modifiers": 10})")));
    const KeyBinding labelled = key(0, HotKeyModifiers(26), "a");
    EXPECT_EQ(labelled.toJson(), QJsonValue(json(R"({"keyCode": 0, "modifiers": 26, "keyLabel": "a"})")));
    EXPECT_EQ(KeyBinding::fromJson(labelled.toJson()), labelled);
    EXPECT_EQ(KeyBinding::fromJson(json(R"({"keyCode": 1, "modifiers": 8, "keyLabel": null, "extra": true})")),
              key(1, command));

    for (const char* bad : {R"({"keyCode": 23})", R"({"modifiers": 10})", R"({"keyCode": 65536, "modifiers": 10})",
                            R"({"keyCode": -1, "modifiers": 10})", R"({"keyCode": "23", "modifiers": 10})",
                            R"({"keyCode": 23, "modifiers": 10.5})", R"({"keyCode": 23, "modifiers": 10, "keyLabel": 1})"}) {
        EXPECT_THROW(KeyBinding::fromJson(json(bad)), qv::json::DecodingError) << bad;
    }
}

TEST(HotKeyValidation, RefusesWithoutControlOptionOrCommandBeforeAnythingElse)
{
    const auto existing = qv::completedWithDefaults({});
    // Shift with keys without Super that another action holds or the system reserves: still "needs a modifier".
    EXPECT_EQ(qv::HotKeyValidation::rejection(key(21, shift), HotKeyAction::toggleCapture, existing),
              HotKeyRejection::needsModifier());
    EXPECT_EQ(qv::HotKeyValidation::rejection(key(12, {}), HotKeyAction::toggleCapture, existing),
              HotKeyRejection::needsModifier());
}

TEST(HotKeyValidation, RefusesTheDesktopsOwnCombinations)
{
    struct Case {
        std::uint16_t keyCode;
        HotKeyModifiers modifiers;
        bool reserved;
    };
    const Case cases[] = {
        {12, command, true},                   {12, control | command, true},
        {12, option | command, false},         {12, shift | command, false},
        {20, shift | command, true},           {21, shift | command, true},
        {23, shift | command, true},           {21, option | shift | command, true},
        {21, command, false},                  {22, shift | command, false},
        {53, option | command, true},          {53, option | shift | command, true},
        {53, command, false},                  {53, shift | command, false},
        {48, command, true},                   {48, control | option | command, true},
        {49, shift | command, true},           {49, control | option, false},
        {12, control, false},
    };
    const qv::HotKeyBindings none;
    for (const Case& c : cases) {
        const auto rejection = qv::HotKeyValidation::rejection(key(c.keyCode, c.modifiers), HotKeyAction::manualShot, none);
        EXPECT_EQ(rejection == HotKeyRejection::reservedBySystem(), c.reserved)
            << key(c.keyCode, c.modifiers).displayString().toStdString();
        if (!c.reserved) {
            EXPECT_FALSE(rejection);
        }
    }
}

TEST(HotKeyValidation, RefusesACombinationAnotherActionHoldsIgnoringLabels)
{
    const auto existing = qv::completedWithDefaults({});
    EXPECT_EQ(qv::HotKeyValidation::rejection(key(21), HotKeyAction::toggleCapture, existing),
              HotKeyRejection::takenBy(HotKeyAction::manualShot));
    EXPECT_EQ(qv::HotKeyValidation::rejection(key(21, option | command, "4"), HotKeyAction::toggleCapture, existing),
              HotKeyRejection::takenBy(HotKeyAction::manualShot));
    // Modifiers must match exactly, and an action's own binding is no collision.
    EXPECT_FALSE(qv::HotKeyValidation::rejection(key(21, control | option | command), HotKeyAction::toggleCapture, existing));
    EXPECT_FALSE(qv::HotKeyValidation::rejection(key(21), HotKeyAction::manualShot, existing));
}

TEST(HotKeyAction, CompletesAMapWithTheDefaults)
{
    EXPECT_EQ(qv::completedWithDefaults({}),
              (qv::HotKeyBindings{{HotKeyAction::toggleCapture, key(23)},
                                  {HotKeyAction::manualShot, key(21)},
                                  {HotKeyAction::togglePause, key(22)},
                                  {HotKeyAction::undoLastStep, key(6)}}));
    const KeyBinding own = key(35, control | command, "p");
    const auto completed = qv::completedWithDefaults({{HotKeyAction::togglePause, own}});
    EXPECT_EQ(completed.size(), 4u);
    EXPECT_EQ(completed.at(HotKeyAction::togglePause), own);
    EXPECT_EQ(completed.at(HotKeyAction::undoLastStep), key(6));
}

TEST(HotKeyRejection, ExplainsItselfNamingTheOtherAction)
{
    EXPECT_EQ(HotKeyRejection::takenBy(HotKeyAction::manualShot).message(),
              "This shortcut is already used for “" + qv::title(HotKeyAction::manualShot) + "”.");
    EXPECT_NE(HotKeyRejection::takenBy(HotKeyAction::manualShot), HotKeyRejection::takenBy(HotKeyAction::togglePause));
    for (const auto& rejection : {HotKeyRejection::needsModifier(), HotKeyRejection::reservedBySystem(),
                                  HotKeyRejection::takenByAnotherApp()})
        EXPECT_FALSE(rejection.message().startsWith("hotkey."));
}

} // namespace
