#pragma once

class QWidget;

namespace qv::X11PanelState {

// Asks the window manager to show the mapped panel on every workspace and to leave it out of the
// task bar, the pager and window cycling. Does nothing off X11 or without a window manager.
void showOnEveryWorkspace(QWidget& window);

// Hides the panel and returns once the X server has taken it off the screen, so that a picture
// taken next cannot show it. Off X11 it only hides it.
void hideNow(QWidget& window);

// Whenever the panel gets the keyboard focus (a window manager may give it despite the panel's
// hints), hands it on at once to the window the user works in: the topmost window on screen of
// another program. Does nothing off X11.
void keepFocusAway(QWidget& window);

} // namespace qv::X11PanelState
