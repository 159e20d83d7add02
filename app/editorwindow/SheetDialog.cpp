#include "SheetDialog.h"

#include "common/OwnWindowTracking.h"

#include <QPainter>

namespace qv {

SheetDialog::SheetDialog(const QString& objectName, QWidget* window, QVDynamicColor face)
    : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_face(face)
{
    setObjectName(objectName);
    setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    trackAsOwnWindow(this);
}

void SheetDialog::dismiss()
{
    // done() hides the sheet and emits finished(); it does not go through reject().
    QDialog::done(QDialog::Rejected);
}

void SheetDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_face.resolve(this));
}

} // namespace qv
