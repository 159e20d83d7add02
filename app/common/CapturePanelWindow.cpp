#include "CapturePanelWindow.h"

#include "OwnWindowTracking.h"
#include "linux/X11PanelState.h"

#include <QWidget>

namespace qv::CapturePanelWindow {

void configure(QWidget& window, Qt::WindowFlags extraFlags)
{
    window.setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus | extraFlags);
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    window.setFocusPolicy(Qt::NoFocus);
    trackAsOwnWindow(&window);
    X11PanelState::keepFocusAway(window);
}

void orderFront(QWidget& window)
{
    window.show();
    window.raise();
    X11PanelState::showOnEveryWorkspace(window);
}

void orderOut(QWidget& window)
{
    X11PanelState::hideNow(window);
}

} // namespace qv::CapturePanelWindow
