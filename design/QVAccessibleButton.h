#pragma once

#include <QAccessibleWidget>

namespace qv {

class QVAbstractButton;

// What screen readers are told of a QVAbstractButton: the role it names, its name (accessible name,
// else text, else tool tip), its description (accessible description, else a tool tip that is not
// already its name), checkable and checked, pressed, and a press or toggle action that clicks it.
class QVAccessibleButton : public QAccessibleWidget {
public:
    explicit QVAccessibleButton(QVAbstractButton* button);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text kind) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    QVAbstractButton* button() const;
};

} // namespace qv
