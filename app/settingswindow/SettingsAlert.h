#pragma once

#include <QMessageBox>

#include <functional>
#include <vector>

namespace qv {

// The alerts of the settings window: a window-modal message box over the window, shown without
// blocking, that runs the action of the button the user presses and then goes away. Texts are
// plain text.
namespace SettingsAlert {

struct Button {
    QString title;
    QMessageBox::ButtonRole role;
    std::function<void()> action = {};
};

// The first button with the accept role answers Return, else the one with the reject role, never a
// destructive one; the button with the reject role answers Escape.
QMessageBox* open(QWidget* parent, const QString& objectName, const QString& title, const QString& message,
                  const std::vector<Button>& buttons);

} // namespace SettingsAlert

} // namespace qv
