#pragma once

#include <QString>

namespace qv::AtspiRoleTable {

// What decides the role of an element besides its AT-SPI role.
struct Context {
    // The element is a window of its application (a direct child of the application).
    bool isTopLevel = false;
    bool isEditable = false;
    bool isMultiLine = false;
    bool isInMenuBar = false;
    // A toggle button that opens a menu or popover.
    bool isMenuButton = false;
};

// The role name in the program's role vocabulary ("AXButton", "AXWindow", ...) of an AT-SPI role
// (an AtspiRole value); "AXUnknown" for roles without a counterpart.
QString axRole(int atspiRole, const Context& context);

// The subrole: "AXSecureTextField" for password fields, "AXTabButton" for the tabs of a tab list
// (which share the radio buttons' role: one of a group is chosen), else empty.
QString axSubrole(int atspiRole);

} // namespace qv::AtspiRoleTable
