#include "SettingsAlert.h"

#include <QPushButton>

#include <map>

namespace qv::SettingsAlert {

QMessageBox* open(QWidget* parent, const QString& objectName, const QString& title, const QString& message,
                  const std::vector<Button>& buttons)
{
    auto* box = new QMessageBox(parent);
    box->setObjectName(objectName);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    auto actions = std::make_shared<std::map<QAbstractButton*, std::function<void()>>>();
    for (const Button& button : buttons) {
        QPushButton* added = box->addButton(button.title, button.role);
        added->setAccessibleName(button.title);
        (*actions)[added] = button.action;
        if (button.role == QMessageBox::RejectRole)
            box->setEscapeButton(added);
        if (!box->defaultButton() && (button.role == QMessageBox::AcceptRole || button.role == QMessageBox::DestructiveRole))
            box->setDefaultButton(added);
    }
    QObject::connect(box, &QMessageBox::buttonClicked, box, [actions](QAbstractButton* clicked) {
        const auto found = actions->find(clicked);
        if (found != actions->end() && found->second)
            found->second();
    });
    box->open();
    return box;
}

} // namespace qv::SettingsAlert
