#pragma once

class QWidget;

namespace qv::X11PanelState {

// Asks the window manager to show the mapped panel on every workspace and to leave it out of the
// task bar, the pager and window cycling. Does nothing off X11 or without a window manager.
void showOnEveryWorkspace(QWidget& window);

} // namespace qv::X11PanelState
