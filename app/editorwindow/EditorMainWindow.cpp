#include "EditorMainWindow.h"

#include "OwnWindows.h"

#include <QCloseEvent>

#include <algorithm>

namespace qv {

namespace {

// The editor windows in order of activation, the most recent first. GUI thread only.
std::vector<EditorMainWindow*>& activationOrder()
{
    static std::vector<EditorMainWindow*> order;
    return order;
}

} // namespace

EditorMainWindow::EditorMainWindow(QWidget* parent) : QMainWindow(parent)
{
    activationOrder().push_back(this);
}

EditorMainWindow::~EditorMainWindow()
{
    auto& order = activationOrder();
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
}

void EditorMainWindow::setCloseHandlers(std::function<bool()> shouldClose, std::function<void()> willClose)
{
    m_shouldClose = std::move(shouldClose);
    m_willClose = std::move(willClose);
}

std::vector<EditorMainWindow*> EditorMainWindow::frontToBack()
{
    return activationOrder();
}

void EditorMainWindow::bringToFrontOfOrder()
{
    auto& order = activationOrder();
    order.erase(std::remove(order.begin(), order.end(), this), order.end());
    order.insert(order.begin(), this);
}

void EditorMainWindow::closeEvent(QCloseEvent* event)
{
    if (m_shouldClose && !m_shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
    QMainWindow::closeEvent(event);
    if (m_willClose)
        m_willClose();
}

void EditorMainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        bringToFrontOfOrder();
    QMainWindow::changeEvent(event);
}

void EditorMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    bringToFrontOfOrder();
    OwnWindows::add(quint32(winId()));
}

void EditorMainWindow::hideEvent(QHideEvent* event)
{
    OwnWindows::remove(quint32(winId()));
    QMainWindow::hideEvent(event);
}

} // namespace qv
