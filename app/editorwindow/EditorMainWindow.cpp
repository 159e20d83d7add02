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

void EditorMainWindow::setOnScreen(bool onScreen)
{
    if (onScreen == m_isOnScreen)
        return;
    m_isOnScreen = onScreen;
    Q_EMIT onScreenChanged(onScreen);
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
    // A window being minimised may still count as visible.
    if (event->type() == QEvent::WindowStateChange)
        setOnScreen(isVisible() && !isMinimized());
    QMainWindow::changeEvent(event);
}

void EditorMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    bringToFrontOfOrder();
    OwnWindows::add(quint32(winId()));
    setOnScreen(!isMinimized());
}

void EditorMainWindow::hideEvent(QHideEvent* event)
{
    OwnWindows::remove(quint32(winId()));
    setOnScreen(false);
    QMainWindow::hideEvent(event);
}

} // namespace qv
