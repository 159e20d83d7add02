#pragma once

class QKeyEvent;
class QMenu;
class QPoint;

namespace qv::QVContextMenuKey {

// Whether a key press asks for the context menu of what has the focus: the menu key or Shift+F10.
// Controls take these keys themselves, as X11 turns only the menu key into a context-menu event,
// and that one at the pointer rather than at the current row.
bool isPressed(const QKeyEvent& event);

// Opens `menu` at `globalPosition` with its first item chosen, so that the arrows and Return work
// at once, as a menu opened from the keyboard does on the desktop.
void popup(QMenu& menu, const QPoint& globalPosition);

// Chooses the first item of an open menu that can act.
void chooseFirstItem(QMenu& menu);

} // namespace qv::QVContextMenuKey
