#pragma once

#include <Qt>

class QWidget;

// What the capture-time panels share as windows: they float above ordinary windows on every
// workspace, never take the keyboard focus from the application being recorded, and are the
// program's own windows, so no screenshot or movie shows them.
namespace qv::CapturePanelWindow {

// Makes `window` such a panel; `extraFlags` adds to the tool-window flags (a frame, for example).
void configure(QWidget& window, Qt::WindowFlags extraFlags);

// Shows the panel (again, also after the user closed it) and raises it, without activating it.
void orderFront(QWidget& window);

// Hides the panel and returns once it is off the screen, so that the next picture cannot show it.
void orderOut(QWidget& window);

} // namespace qv::CapturePanelWindow
