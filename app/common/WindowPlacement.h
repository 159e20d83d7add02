#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Where a main window first stands: its specified size limited to the visible area of the screen
// (less the panels and the window manager's frame), never below its minimum, centred in that area.
// A minimum larger than the area gives way to it, so that the whole window, its title bar and menu
// bar first of all, stays within reach; its panes shrink or its content scrolls. One rule for every
// main window: library, editor, settings and wizard.
namespace qv::WindowPlacement {

// Room kept for a title bar while the window manager's frame is not known yet.
inline constexpr int assumedTitleBarHeight = 40;

// The content rectangle, in screen coordinates, for a window whose frame adds `frame`.
QRect firstPlace(QSize specified, QSize minimum, const QRect& available, const QMargins& frame);

// Sizes and moves a window not shown yet to its first place on the screen under the pointer (else
// the primary screen), and lowers its minimum to `minimum` within that screen's area; nothing without
// a screen. Returns the content rectangle it chose.
QRect placeFirst(QWidget& window, QSize specified, QSize minimum);

// Zooms a window just shown to the screen's area once the window manager has shown it, so that it
// returns to its placed frame when un-zoomed. Asked before, the window manager's first report of the
// window's state (not zoomed) can arrive after the request, and the zoomed size is then kept as the
// window's normal one. Nothing if the window is hidden or zoomed meanwhile.
void zoomOnceShown(QWidget& window);

} // namespace qv::WindowPlacement
