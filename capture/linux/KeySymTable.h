#pragma once

#include <QtGlobal>

#include <optional>

namespace qv::KeySymTable {

// The one table between X11 keys and the virtual key codes and modifier flags the program stores
// and compares. Keys are found by keysym (the key's unshifted symbol, so shortcuts follow the
// layout); a key whose symbols are all outside the table (a layout without Latin letters) is found
// by its evdev position.

// The virtual key code of a keysym (letters in either case), or none.
std::optional<quint16> keyCode(quint32 keysym);
// The virtual key code at an evdev key position (X keycode minus 8), or none.
std::optional<quint16> keyCodeAtEvdevPosition(quint32 evdevCode);
// The keysym that stands for a virtual key code, or none.
std::optional<quint32> keysym(quint16 keyCode);

// The event flag a modifier key sets (Control=control, Alt and Meta=option, Shift=shift,
// Super=command, Caps Lock=capsLock), or 0 for any other keysym.
quint64 modifierFlag(quint32 keysym);

} // namespace qv::KeySymTable
