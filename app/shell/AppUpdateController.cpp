#include "AppUpdateController.h"

#include "QVLocalized.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace qv {

AppUpdateController::AppUpdateController(QObject* parent) : QObject(parent) {}

void AppUpdateController::checkForUpdates(QWidget* parent)
{
    auto* notice = new QMessageBox(QMessageBox::Information, QVLocalized(QStringLiteral("updates.title")),
                                   QVLocalized(QStringLiteral("updates.packageManager")), QMessageBox::Ok,
                                   parent ? parent : QApplication::activeWindow());
    notice->setObjectName(QStringLiteral("updatesNotice"));
    notice->setInformativeText(QVLocalized(QStringLiteral("updates.packageManager.detail")));
    notice->button(QMessageBox::Ok)->setText(QVLocalized(QStringLiteral("updates.ok")));
    notice->setAttribute(Qt::WA_DeleteOnClose);
    notice->open();
}

} // namespace qv
