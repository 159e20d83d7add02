#pragma once

#include <QAccessibleWidget>

namespace qv {

class QVAbstractButton;

// What screen readers are told of a QVAbstractButton: the role it names, its name (accessible name,
// else text, else tool tip), its description (accessible description, else a tool tip that is not
// already its name), checkable and checked (or, for a button that shows and hides content,
// expanded or collapsed), pressed, and a press or toggle action that clicks it. The open menu of a
// QVSymbolButton is its child, so that it is in the tree while open.
class QVAccessibleButton : public QAccessibleWidget {
public:
    explicit QVAccessibleButton(QVAbstractButton* button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

private:
    QVAbstractButton* button() const;
    // The button's menu while it is open.
    QWidget* openMenu() const;
};

} // namespace qv
