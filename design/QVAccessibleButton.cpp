#include "QVAccessibleButton.h"

#include "QVAbstractButton.h"
#include "QVSymbolButton.h"

#include <QMenu>

namespace qv {

namespace {

// A title without its mnemonic marks ("&Save" reads "Save").
QString withoutMnemonic(QString text)
{
    for (qsizetype index = text.indexOf(u'&'); index >= 0 && index < text.size(); index = text.indexOf(u'&', index + 1))
        text.remove(index, 1);
    return text;
}

} // namespace

QVAccessibleButton::QVAccessibleButton(QVAbstractButton* button)
    : QAccessibleWidget(button)
{
}

QVAbstractButton* QVAccessibleButton::button() const
{
    return static_cast<QVAbstractButton*>(widget());
}

QAccessible::Role QVAccessibleButton::role() const
{
    return button()->accessibleRole();
}

QString QVAccessibleButton::text(QAccessible::Text kind) const
{
    const QVAbstractButton& control = *button();
    const QString name = !control.accessibleName().isEmpty() ? control.accessibleName()
                         : !control.text().isEmpty()         ? withoutMnemonic(control.text())
                                                             : control.toolTip();
    switch (kind) {
    case QAccessible::Name:
        return name;
    case QAccessible::Description:
        if (!control.accessibleDescription().isEmpty())
            return control.accessibleDescription();
        return control.toolTip() != name ? control.toolTip() : QString();
    default:
        return QAccessibleWidget::text(kind);
    }
}

QAccessible::State QVAccessibleButton::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QVAbstractButton& control = *button();
    if (control.isCheckable() && control.expands()) {
        state.expandable = true;
        state.expanded = control.isChecked();
        state.collapsed = !control.isChecked();
    } else if (control.isCheckable()) {
        state.checkable = true;
        state.checked = control.isChecked();
    }
    state.pressed = control.isDown();
    return state;
}

QStringList QVAccessibleButton::actionNames() const
{
    QStringList names;
    if (widget()->isEnabled())
        names << (button()->isCheckable() ? toggleAction() : pressAction());
    return names + QAccessibleWidget::actionNames();
}

void QVAccessibleButton::doAction(const QString& actionName)
{
    if (!widget()->isEnabled())
        return;
    if (actionName == pressAction() || actionName == toggleAction())
        button()->click();
    else
        QAccessibleWidget::doAction(actionName);
}

QStringList QVAccessibleButton::keyBindingsForAction(const QString& actionName) const
{
    if (actionName == pressAction() || actionName == toggleAction()) {
        const QKeySequence shortcut = button()->shortcut();
        if (!shortcut.isEmpty())
            return {shortcut.toString()};
    }
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

QWidget* QVAccessibleButton::openMenu() const
{
    const auto* symbolButton = qobject_cast<const QVSymbolButton*>(button());
    QMenu* menu = symbolButton ? symbolButton->menu() : nullptr;
    return menu && menu->isVisible() ? menu : nullptr;
}

int QVAccessibleButton::childCount() const
{
    return openMenu() ? 1 : 0;
}

QAccessibleInterface* QVAccessibleButton::child(int index) const
{
    QWidget* menu = openMenu();
    return menu && index == 0 ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int QVAccessibleButton::indexOfChild(const QAccessibleInterface* child) const
{
    QWidget* menu = openMenu();
    return menu && child && child->object() == menu ? 0 : -1;
}

} // namespace qv
