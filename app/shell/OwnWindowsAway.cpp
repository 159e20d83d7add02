#include "OwnWindowsAway.h"

#include "WindowSystem.h"
#include "common/FocusReturn.h"

#include <QApplication>

namespace qv {

namespace {

// A window the user works in: not a panel of the capture (which never takes the focus), a menu or a
// dialog, which belong to a main window.
bool isMainWindow(const QWidget& widget)
{
    const Qt::WindowType type = widget.windowType();
    return (type == Qt::Window || type == Qt::Tool) && !widget.windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

bool shownOnDesktop(const QWidget& window)
{
    const quint32 id = quint32(window.winId());
    for (const WindowInfo& info : WindowSystem::system().windows()) {
        if (info.id == id)
            return info.isOnScreen;
    }
    return false;
}

} // namespace

OwnWindowsAway::OwnWindowsAway(OnScreen onScreen)
    : m_onScreen(onScreen ? std::move(onScreen) : OnScreen(shownOnDesktop))
{
}

void OwnWindowsAway::putAway()
{
    // A window that just closed (the capture sheet) hands the keyboard to none of them.
    FocusReturn::stop();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (!widget->isVisible() || widget->isMinimized() || !isMainWindow(*widget))
            continue;
        widget->showMinimized();
        m_away.push_back({widget, false});
    }
}

void OwnWindowsAway::withdrawThoseStillShown()
{
    for (Away& away : m_away) {
        if (away.window && !away.withdrawn && away.window->isVisible() && m_onScreen(*away.window)) {
            away.window->hide();
            away.withdrawn = true;
        }
    }
}

void OwnWindowsAway::bringBack()
{
    for (const Away& away : std::exchange(m_away, {})) {
        // A window closed meanwhile stays closed.
        if (!away.window || (!away.withdrawn && !away.window->isVisible()))
            continue;
        away.window->setWindowState(away.window->windowState() & ~Qt::WindowMinimized);
        away.window->show();
    }
}

} // namespace qv
