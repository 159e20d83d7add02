#include "LibraryMainWindow.h"

#include "OwnWindows.h"

#include <QCloseEvent>
#include <QEvent>

namespace qv {

LibraryMainWindow::LibraryMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("library.window"));
    setWindowTitle(QStringLiteral("Quillora"));
    setMinimumSize(minimumWindowSize);
    resize(windowSize);
}

void LibraryMainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Q_EMIT becameActive();
}

void LibraryMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_closeCheck && !m_closeCheck()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

void LibraryMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    OwnWindows::add(quint32(winId()));
}

void LibraryMainWindow::hideEvent(QHideEvent* event)
{
    OwnWindows::remove(quint32(winId()));
    QMainWindow::hideEvent(event);
}

} // namespace qv
