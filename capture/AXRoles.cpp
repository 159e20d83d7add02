#include "AXRoles.h"

#include "ActionTarget.h"

namespace qv::AXRoles {

namespace {

// Content that is read, not operated.
const QSet<QString>& passiveText()
{
    static const QSet<QString> roles{"AXStaticText", "AXImage"};
    return roles;
}

} // namespace

const QSet<QString>& actionable()
{
    static const QSet<QString> roles{
        "AXButton",   "AXMenuItem",    "AXMenuButton", "AXMenuBarItem", "AXCheckBox", "AXRadioButton",
        "AXPopUpButton", "AXComboBox", "AXTextField",  "AXTextArea",    "AXTabGroup", "AXLink",
        "AXCell",     "AXRow",         "AXOutlineRow", "AXDisclosureTriangle",
        // A spin button takes typed numbers like a text field: a click there puts the focus in it.
        "AXIncrementor",
    };
    return roles;
}

const QSet<QString>& opaque()
{
    static const QSet<QString> roles{
        "AXWindow", "AXGroup",    "AXScrollArea", "AXSplitGroup", "AXSplitter",   "AXToolbar", "AXApplication",
        "AXList",   "AXTabGroup", "AXLayoutArea", "AXLayoutItem", "AXUnknown",    "AXWebArea",
    };
    return roles;
}

bool shouldRecordClick(const ActionTarget& target)
{
    if (!target.role)
        return false;
    const QString& role = *target.role;
    const bool hasLabel = target.label && !target.label->isEmpty();
    if (actionable().contains(role))
        return hasLabel || !opaque().contains(role);
    return hasLabel && !opaque().contains(role) && !passiveText().contains(role);
}

bool takesText(const ActionTarget& target)
{
    static const QSet<QString> roles{"AXTextField", "AXTextArea", "AXComboBox", "AXIncrementor"};
    return target.role && roles.contains(*target.role);
}

bool isPartOfMenu(const ActionTarget& target)
{
    static const QSet<QString> roles{"AXMenuItem", "AXMenuBarItem", "AXMenu", "AXMenuBar"};
    return target.role && roles.contains(*target.role);
}

} // namespace qv::AXRoles
