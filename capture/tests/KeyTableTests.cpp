#include "KeyCodes.h"
#include "linux/AtspiRoleTable.h"
#include "linux/ClickCounter.h"
#include "linux/KeyRepeatDetector.h"
#include "linux/KeySymTable.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>
#include <atspi/atspi-constants.h>

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(KeySymTable, MapsKeysymsToKeyCodesAndBack)
{
    struct Case {
        quint32 keysym;
        quint16 keyCode;
    };
    const Case cases[] = {
        {XK_a, 0},        {XK_S, 1},           {XK_s, 1},
        {XK_z, 6},        {XK_5, 23},          {XK_Return, KeyCode::returnKey},
        {XK_BackSpace, KeyCode::deleteKey},    {XK_Delete, KeyCode::forwardDelete},
        {XK_space, KeyCode::space},            {XK_KP_Enter, KeyCode::keypadEnter},
        {XK_F1, 122},     {XK_F12, 111},       {XK_F20, 90},
        {XK_Prior, KeyCode::pageUp},           {XK_Down, KeyCode::downArrow},
        {XK_KP_7, 89},    {XK_KP_Home, 89},    {XK_ISO_Left_Tab, KeyCode::tab},
    };
    for (const Case& test : cases)
        EXPECT_EQ(KeySymTable::keyCode(test.keysym), test.keyCode) << std::hex << test.keysym;
    EXPECT_FALSE(KeySymTable::keyCode(XK_Cyrillic_yeru));

    // Back from a key code: the first keysym of the code names the key.
    EXPECT_EQ(KeySymTable::keysym(1), quint32(XK_s));
    EXPECT_EQ(KeySymTable::keysym(89), quint32(XK_KP_7));
    EXPECT_EQ(KeySymTable::keysym(KeyCode::deleteKey), quint32(XK_BackSpace));
    EXPECT_FALSE(KeySymTable::keysym(200));

    // Layouts without Latin letters: the S key by its position.
    EXPECT_EQ(KeySymTable::keyCodeAtEvdevPosition(31), 1);
    EXPECT_FALSE(KeySymTable::keyCodeAtEvdevPosition(0));
}

TEST(KeySymTable, ModifierKeysMapToTheStoredFlags)
{
    EXPECT_EQ(KeySymTable::modifierFlag(XK_Control_R), EventFlag::control);
    EXPECT_EQ(KeySymTable::modifierFlag(XK_Alt_L), EventFlag::option);
    EXPECT_EQ(KeySymTable::modifierFlag(XK_Meta_L), EventFlag::option);
    EXPECT_EQ(KeySymTable::modifierFlag(XK_Shift_L), EventFlag::shift);
    EXPECT_EQ(KeySymTable::modifierFlag(XK_Super_R), EventFlag::command);
    EXPECT_EQ(KeySymTable::modifierFlag(XK_Caps_Lock), EventFlag::capsLock);
    EXPECT_EQ(KeySymTable::modifierFlag(XK_ISO_Level3_Shift), 0u); // AltGr types; it is no Option
}

TEST(ClickCounter, CountsQuickNearPressesOfOneButton)
{
    ClickCounter clicks;
    EXPECT_EQ(clicks.press(1, {10, 10}, 1000), 1);
    EXPECT_EQ(clicks.press(1, {13, 14}, 1500), 2); // 5 points away, 500 ms later
    EXPECT_EQ(clicks.press(1, {13, 14}, 1700), 3);
    EXPECT_EQ(clicks.press(1, {13, 14}, 2201), 1); // too late
    EXPECT_EQ(clicks.press(3, {13, 14}, 2202), 1); // another button
    EXPECT_EQ(clicks.press(1, {20, 14}, 2203), 1); // too far
    // The server's millisecond clock wraps around.
    ClickCounter wrapping;
    wrapping.press(1, {0, 0}, 0xFFFFFF00u);
    EXPECT_EQ(wrapping.press(1, {0, 0}, 0x10u), 2);
}

TEST(KeyRepeatDetector, RepeatsAreHeldKeysOrInstantRePresses)
{
    KeyRepeatDetector keys;
    EXPECT_FALSE(keys.press(38, 100));
    EXPECT_TRUE(keys.press(38, 130)); // still down
    keys.release(38, 160);
    EXPECT_TRUE(keys.press(38, 160)); // released and pressed in the same instant
    keys.release(38, 190);
    EXPECT_FALSE(keys.press(38, 250));
    EXPECT_FALSE(keys.press(39, 250));
}

TEST(AtspiRoleTable, MapsRolesIntoTheStoredVocabulary)
{
    using Context = AtspiRoleTable::Context;
    struct Case {
        AtspiRole role;
        Context context;
        QString axRole;
    };
    const Case cases[] = {
        {ATSPI_ROLE_PUSH_BUTTON, {}, "AXButton"},
        {ATSPI_ROLE_CHECK_BOX, {}, "AXCheckBox"},
        {ATSPI_ROLE_TOGGLE_BUTTON, {}, "AXCheckBox"},
        {ATSPI_ROLE_TOGGLE_BUTTON, {.isMenuButton = true}, "AXMenuButton"},
        {ATSPI_ROLE_RADIO_BUTTON, {}, "AXRadioButton"},
        {ATSPI_ROLE_PAGE_TAB, {}, "AXRadioButton"},
        {ATSPI_ROLE_PAGE_TAB_LIST, {}, "AXTabGroup"},
        {ATSPI_ROLE_COMBO_BOX, {}, "AXPopUpButton"},
        {ATSPI_ROLE_COMBO_BOX, {.isEditable = true}, "AXComboBox"},
        {ATSPI_ROLE_TEXT, {}, "AXTextField"},
        {ATSPI_ROLE_TEXT, {.isMultiLine = true}, "AXTextArea"},
        {ATSPI_ROLE_PASSWORD_TEXT, {}, "AXTextField"},
        {ATSPI_ROLE_MENU_ITEM, {}, "AXMenuItem"},
        {ATSPI_ROLE_MENU, {.isInMenuBar = true}, "AXMenuBarItem"},
        {ATSPI_ROLE_LIST_ITEM, {}, "AXRow"},
        {ATSPI_ROLE_LABEL, {}, "AXStaticText"},
        {ATSPI_ROLE_FILLER, {}, "AXGroup"},
        {ATSPI_ROLE_FILLER, {.isTopLevel = true}, "AXWindow"},
        {ATSPI_ROLE_DOCUMENT_WEB, {}, "AXWebArea"},
        {ATSPI_ROLE_REDUNDANT_OBJECT, {}, "AXUnknown"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(AtspiRoleTable::axRole(test.role, test.context), test.axRole) << test.axRole.toStdString();
    EXPECT_EQ(AtspiRoleTable::axSubrole(ATSPI_ROLE_PASSWORD_TEXT), "AXSecureTextField");
    EXPECT_EQ(AtspiRoleTable::axSubrole(ATSPI_ROLE_PAGE_TAB), "AXTabButton");
    EXPECT_EQ(AtspiRoleTable::axSubrole(ATSPI_ROLE_RADIO_BUTTON), "");
    EXPECT_EQ(AtspiRoleTable::axSubrole(ATSPI_ROLE_CHECK_MENU_ITEM), "AXMenuItemCheckbox");
    EXPECT_EQ(AtspiRoleTable::axSubrole(ATSPI_ROLE_RADIO_MENU_ITEM), "AXMenuItemRadio");
    EXPECT_EQ(AtspiRoleTable::axSubrole(ATSPI_ROLE_TEXT), "");
}

} // namespace
} // namespace qv
