#include "ControlKind.h"

#include "QVLocalized.h"

#include <QStringView>

namespace qv {

namespace {

struct Kind {
    QStringView role;
    const char* key;
};

// The roles (and subroles) the accessibility layer reports, with the name of their kind.
constexpr Kind kKinds[] = {
    {u"AXButton", QVKey("controlKind.button")},
    {u"AXMenuButton", QVKey("controlKind.menuButton")},
    {u"AXCheckBox", QVKey("controlKind.checkBox")},
    {u"AXSwitch", QVKey("controlKind.switch")},
    {u"AXRadioButton", QVKey("controlKind.radioButton")},
    {u"AXTabButton", QVKey("controlKind.tab")},
    {u"AXTabGroup", QVKey("controlKind.tabBar")},
    {u"AXMenuItem", QVKey("controlKind.menuItem")},
    {u"AXMenuBarItem", QVKey("controlKind.menu")},
    {u"AXMenu", QVKey("controlKind.menu")},
    {u"AXMenuBar", QVKey("controlKind.menuBar")},
    {u"AXPopUpButton", QVKey("controlKind.dropDown")},
    {u"AXComboBox", QVKey("controlKind.comboBox")},
    {u"AXTextField", QVKey("controlKind.textField")},
    {u"AXSecureTextField", QVKey("controlKind.passwordField")},
    {u"AXTextArea", QVKey("controlKind.textArea")},
    {u"AXIncrementor", QVKey("controlKind.spinButton")},
    {u"AXSlider", QVKey("controlKind.slider")},
    {u"AXScrollBar", QVKey("controlKind.scrollBar")},
    {u"AXProgressIndicator", QVKey("controlKind.progressBar")},
    {u"AXLevelIndicator", QVKey("controlKind.levelBar")},
    {u"AXLink", QVKey("controlKind.link")},
    {u"AXCell", QVKey("controlKind.cell")},
    {u"AXRow", QVKey("controlKind.row")},
    {u"AXOutlineRow", QVKey("controlKind.treeItem")},
    {u"AXTable", QVKey("controlKind.table")},
    {u"AXOutline", QVKey("controlKind.tree")},
    {u"AXList", QVKey("controlKind.list")},
    {u"AXStaticText", QVKey("controlKind.text")},
    {u"AXHeading", QVKey("controlKind.heading")},
    {u"AXImage", QVKey("controlKind.image")},
    {u"AXWindow", QVKey("controlKind.window")},
    {u"AXGroup", QVKey("controlKind.group")},
    {u"AXLayoutArea", QVKey("controlKind.area")},
    {u"AXLayoutItem", QVKey("controlKind.item")},
    {u"AXScrollArea", QVKey("controlKind.scrollArea")},
    {u"AXToolbar", QVKey("controlKind.toolbar")},
    {u"AXSplitter", QVKey("controlKind.splitter")},
    {u"AXSplitGroup", QVKey("controlKind.splitView")},
    {u"AXWebArea", QVKey("controlKind.webPage")},
    {u"AXApplication", QVKey("controlKind.application")},
    {u"AXDisclosureTriangle", QVKey("controlKind.expander")},
    {u"AXHelpTag", QVKey("controlKind.tooltip")},
};

const char* kindKey(const std::optional<QString>& role)
{
    if (!role)
        return nullptr;
    for (const Kind& kind : kKinds) {
        if (kind.role == *role)
            return kind.key;
    }
    return nullptr;
}

} // namespace

std::optional<QString> controlKindName(const ActionTarget& target)
{
    if (!target.role || target.role->isEmpty())
        return std::nullopt;
    const char* key = kindKey(target.subrole);
    if (!key)
        key = kindKey(target.role);
    return QVLocalized(QString::fromLatin1(key ? key : QVKey("controlKind.other")));
}

std::optional<QString> controlKindPhrase(const ActionTarget& target)
{
    auto name = controlKindName(target);
    if (name)
        *name = name->toLower();
    return name;
}

bool hasOnOffState(const ActionTarget& target)
{
    if (target.subrole == QStringLiteral("AXTabButton"))
        return false;
    return target.role == QStringLiteral("AXCheckBox") || target.role == QStringLiteral("AXRadioButton")
        || target.subrole == QStringLiteral("AXSwitch") || target.subrole == QStringLiteral("AXMenuItemCheckbox")
        || target.subrole == QStringLiteral("AXMenuItemRadio");
}

std::optional<QString> controlKindDescription(const ActionTarget& target)
{
    if (auto name = controlKindName(target))
        return name;
    return target.roleDescription;
}

} // namespace qv
