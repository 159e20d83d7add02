#include "KeyCodes.h"
#include "KeyCombination.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace KeyCombination;

TEST(KeyCombination, WritesModifierNamesInOneOrderJoinedByPlus)
{
    struct Case {
        std::int64_t modifiers;
        QString key;
        QString text;
    };
    const Case cases[] = {
        {ctrl, "A", "Ctrl+A"},
        {alt | super, "5", "Alt+Super+5"},
        {super | shift | alt | ctrl, "F1", "Ctrl+Alt+Shift+Super+F1"},
        {shift, "Page Down", "Shift+Page Down"},
        {0, "Esc", "Esc"},
        {alt | 16 | 1024, "Return", "Alt+Return"}, // bits of no modifier write nothing
        {ctrl | alt, "…", "Ctrl+Alt+…"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.modifiers, c.key), c.text) << c.text.toStdString();
}

TEST(KeyCombination, NamesTheKeysThatTypeNoCharacter)
{
    const std::pair<quint16, const char*> names[] = {
        {KeyCode::returnKey, "Return"}, {KeyCode::escape, "Esc"},        {KeyCode::tab, "Tab"},
        {KeyCode::space, "Space"},      {KeyCode::deleteKey, "Backspace"}, {KeyCode::forwardDelete, "Delete"},
        {KeyCode::insert, "Insert"},    {KeyCode::keypadEnter, "Enter"},  {KeyCode::pageUp, "Page Up"},
        {KeyCode::pageDown, "Page Down"}, {KeyCode::home, "Home"},        {KeyCode::end, "End"},
        {KeyCode::upArrow, "Up"},       {KeyCode::leftArrow, "Left"},     {KeyCode::functionKeys[0], "F1"},
        {KeyCode::functionKeys[11], "F12"}, {KeyCode::functionKeys[19], "F20"},
    };
    for (const auto& [code, name] : names)
        EXPECT_EQ(namedKey(code), QString::fromLatin1(name)) << code;
    // Keys that type a character are named by what they type.
    EXPECT_FALSE(namedKey(0));
    EXPECT_FALSE(namedKey(23));
    EXPECT_FALSE(namedKey(200));
}

} // namespace
} // namespace qv
