#include "AtspiRoleTable.h"

#include <atspi/atspi-constants.h>

#include <array>

namespace qv::AtspiRoleTable {

namespace {

struct Role {
    AtspiRole atspi;
    const char* ax;
};

constexpr std::array roles{
    Role{ATSPI_ROLE_PUSH_BUTTON, "AXButton"},
    Role{ATSPI_ROLE_PUSH_BUTTON_MENU, "AXMenuButton"},
    Role{ATSPI_ROLE_TOGGLE_BUTTON, "AXCheckBox"},
    Role{ATSPI_ROLE_CHECK_BOX, "AXCheckBox"},
    Role{ATSPI_ROLE_RADIO_BUTTON, "AXRadioButton"},
    Role{ATSPI_ROLE_PAGE_TAB, "AXRadioButton"},
    Role{ATSPI_ROLE_PAGE_TAB_LIST, "AXTabGroup"},
    Role{ATSPI_ROLE_MENU_ITEM, "AXMenuItem"},
    Role{ATSPI_ROLE_CHECK_MENU_ITEM, "AXMenuItem"},
    Role{ATSPI_ROLE_RADIO_MENU_ITEM, "AXMenuItem"},
    Role{ATSPI_ROLE_TEAROFF_MENU_ITEM, "AXMenuItem"},
    Role{ATSPI_ROLE_MENU, "AXMenuItem"}, // a submenu's entry; AXMenuBarItem in a menu bar
    Role{ATSPI_ROLE_POPUP_MENU, "AXMenu"},
    Role{ATSPI_ROLE_MENU_BAR, "AXMenuBar"},
    Role{ATSPI_ROLE_COMBO_BOX, "AXPopUpButton"}, // AXComboBox when editable
    Role{ATSPI_ROLE_AUTOCOMPLETE, "AXComboBox"},
    Role{ATSPI_ROLE_ENTRY, "AXTextField"},
    Role{ATSPI_ROLE_PASSWORD_TEXT, "AXTextField"},
    Role{ATSPI_ROLE_EDITBAR, "AXTextField"},
    Role{ATSPI_ROLE_TEXT, "AXTextField"}, // AXTextArea when multi-line
    Role{ATSPI_ROLE_DOCUMENT_TEXT, "AXTextArea"},
    Role{ATSPI_ROLE_TERMINAL, "AXTextArea"},
    Role{ATSPI_ROLE_SPIN_BUTTON, "AXIncrementor"},
    Role{ATSPI_ROLE_SLIDER, "AXSlider"},
    Role{ATSPI_ROLE_DIAL, "AXSlider"},
    Role{ATSPI_ROLE_SCROLL_BAR, "AXScrollBar"},
    Role{ATSPI_ROLE_PROGRESS_BAR, "AXProgressIndicator"},
    Role{ATSPI_ROLE_LEVEL_BAR, "AXLevelIndicator"},
    Role{ATSPI_ROLE_LINK, "AXLink"},
    Role{ATSPI_ROLE_TABLE_CELL, "AXCell"},
    Role{ATSPI_ROLE_TABLE_ROW, "AXRow"},
    Role{ATSPI_ROLE_LIST_ITEM, "AXRow"},
    Role{ATSPI_ROLE_TREE_ITEM, "AXOutlineRow"},
    Role{ATSPI_ROLE_TABLE, "AXTable"},
    Role{ATSPI_ROLE_TREE_TABLE, "AXOutline"},
    Role{ATSPI_ROLE_TREE, "AXOutline"},
    Role{ATSPI_ROLE_LIST, "AXList"},
    Role{ATSPI_ROLE_LIST_BOX, "AXList"},
    Role{ATSPI_ROLE_COLUMN_HEADER, "AXButton"},
    Role{ATSPI_ROLE_ROW_HEADER, "AXButton"},
    Role{ATSPI_ROLE_TABLE_COLUMN_HEADER, "AXButton"},
    Role{ATSPI_ROLE_TABLE_ROW_HEADER, "AXButton"},
    Role{ATSPI_ROLE_LABEL, "AXStaticText"},
    Role{ATSPI_ROLE_STATIC, "AXStaticText"},
    Role{ATSPI_ROLE_CAPTION, "AXStaticText"},
    Role{ATSPI_ROLE_ACCELERATOR_LABEL, "AXStaticText"},
    Role{ATSPI_ROLE_HEADING, "AXHeading"},
    Role{ATSPI_ROLE_IMAGE, "AXImage"},
    Role{ATSPI_ROLE_ICON, "AXImage"},
    Role{ATSPI_ROLE_ANIMATION, "AXImage"},
    Role{ATSPI_ROLE_CANVAS, "AXImage"},
    Role{ATSPI_ROLE_DRAWING_AREA, "AXImage"},
    Role{ATSPI_ROLE_IMAGE_MAP, "AXImage"},
    Role{ATSPI_ROLE_FRAME, "AXWindow"},
    Role{ATSPI_ROLE_WINDOW, "AXWindow"},
    Role{ATSPI_ROLE_DIALOG, "AXWindow"},
    Role{ATSPI_ROLE_ALERT, "AXWindow"},
    Role{ATSPI_ROLE_PANEL, "AXGroup"},
    Role{ATSPI_ROLE_FILLER, "AXGroup"},
    Role{ATSPI_ROLE_SECTION, "AXGroup"},
    Role{ATSPI_ROLE_PARAGRAPH, "AXGroup"},
    Role{ATSPI_ROLE_FORM, "AXGroup"},
    Role{ATSPI_ROLE_GROUPING, "AXGroup"},
    Role{ATSPI_ROLE_BLOCK_QUOTE, "AXGroup"},
    Role{ATSPI_ROLE_ARTICLE, "AXGroup"},
    Role{ATSPI_ROLE_LANDMARK, "AXGroup"},
    Role{ATSPI_ROLE_HEADER, "AXGroup"},
    Role{ATSPI_ROLE_FOOTER, "AXGroup"},
    Role{ATSPI_ROLE_STATUS_BAR, "AXGroup"},
    Role{ATSPI_ROLE_INFO_BAR, "AXGroup"},
    Role{ATSPI_ROLE_NOTIFICATION, "AXGroup"},
    Role{ATSPI_ROLE_OPTION_PANE, "AXGroup"},
    Role{ATSPI_ROLE_DIRECTORY_PANE, "AXGroup"},
    Role{ATSPI_ROLE_INTERNAL_FRAME, "AXGroup"},
    Role{ATSPI_ROLE_EMBEDDED, "AXGroup"},
    Role{ATSPI_ROLE_PAGE, "AXGroup"},
    Role{ATSPI_ROLE_TITLE_BAR, "AXGroup"},
    Role{ATSPI_ROLE_DOCUMENT_SPREADSHEET, "AXGroup"},
    Role{ATSPI_ROLE_DOCUMENT_PRESENTATION, "AXGroup"},
    Role{ATSPI_ROLE_LAYERED_PANE, "AXLayoutArea"},
    Role{ATSPI_ROLE_ROOT_PANE, "AXLayoutArea"},
    Role{ATSPI_ROLE_GLASS_PANE, "AXLayoutArea"},
    Role{ATSPI_ROLE_VIEWPORT, "AXScrollArea"},
    Role{ATSPI_ROLE_SCROLL_PANE, "AXScrollArea"},
    Role{ATSPI_ROLE_SPLIT_PANE, "AXSplitGroup"},
    Role{ATSPI_ROLE_SEPARATOR, "AXSplitter"},
    Role{ATSPI_ROLE_TOOL_BAR, "AXToolbar"},
    Role{ATSPI_ROLE_TOOL_TIP, "AXHelpTag"},
    Role{ATSPI_ROLE_APPLICATION, "AXApplication"},
    Role{ATSPI_ROLE_DOCUMENT_WEB, "AXWebArea"},
    Role{ATSPI_ROLE_DOCUMENT_FRAME, "AXWebArea"},
    Role{ATSPI_ROLE_DOCUMENT_EMAIL, "AXWebArea"},
    Role{ATSPI_ROLE_HTML_CONTAINER, "AXWebArea"},
};

} // namespace

QString axRole(int atspiRole, const Context& context)
{
    if (context.isTopLevel)
        return QStringLiteral("AXWindow");
    switch (atspiRole) {
    case ATSPI_ROLE_COMBO_BOX:
        if (context.isEditable)
            return QStringLiteral("AXComboBox");
        break;
    case ATSPI_ROLE_TOGGLE_BUTTON:
        if (context.isMenuButton)
            return QStringLiteral("AXMenuButton");
        break;
    case ATSPI_ROLE_TEXT:
        if (context.isMultiLine)
            return QStringLiteral("AXTextArea");
        break;
    case ATSPI_ROLE_MENU:
    case ATSPI_ROLE_MENU_ITEM:
        if (context.isInMenuBar)
            return QStringLiteral("AXMenuBarItem");
        break;
    default:
        break;
    }
    for (const Role& role : roles) {
        if (role.atspi == atspiRole)
            return QString::fromLatin1(role.ax);
    }
    return QStringLiteral("AXUnknown");
}

QString axSubrole(int atspiRole)
{
    switch (atspiRole) {
    case ATSPI_ROLE_PASSWORD_TEXT:
        return QStringLiteral("AXSecureTextField");
    case ATSPI_ROLE_PAGE_TAB:
        return QStringLiteral("AXTabButton");
    // Entries of a menu that are turned on and off.
    case ATSPI_ROLE_CHECK_MENU_ITEM:
        return QStringLiteral("AXMenuItemCheckbox");
    case ATSPI_ROLE_RADIO_MENU_ITEM:
        return QStringLiteral("AXMenuItemRadio");
    default:
        return QString();
    }
}

} // namespace qv::AtspiRoleTable
