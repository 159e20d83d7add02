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
    QPushButton* accept = nullptr;
    QPushButton* reject = nullptr;
    for (const Button& button : buttons) {
        QPushButton* added = box->addButton(button.title, button.role);
        added->setAccessibleName(button.title);
        (*actions)[added] = button.action;
        if (button.role == QMessageBox::RejectRole && !reject)
            reject = added;
        if (button.role == QMessageBox::AcceptRole && !accept)
            accept = added;
    }
    if (reject)
        box->setEscapeButton(reject);
    // Return never destroys: an alert that asks before destroying defaults to keeping.
    if (QPushButton* safe = accept ? accept : reject)
        box->setDefaultButton(safe);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [actions](QAbstractButton* clicked) {
        const auto found = actions->find(clicked);
        if (found != actions->end() && found->second)
            found->second();
    });
    box->open();
    return box;
}

} // namespace qv::SettingsAlert
