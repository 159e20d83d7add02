#pragma once

#include <QtGlobal>

namespace qv {

// Modifier flags of input events and key bindings, in the bit values the stored bindings, titles and
// key rules use. On X11: Control is Control, Alt is Option, Shift is Shift and Super is Command.
namespace EventFlag {
inline constexpr quint64 capsLock = 0x10000;
inline constexpr quint64 shift = 0x20000;
inline constexpr quint64 control = 0x40000;
inline constexpr quint64 option = 0x80000;
inline constexpr quint64 command = 0x100000;
// The modifiers that turn a key press into a shortcut (Shift and Caps Lock do not).
inline constexpr quint64 shortcutModifiers = control | option | command;
// The modifiers a key combination is made of.
inline constexpr quint64 combinationModifiers = control | option | shift | command;
} // namespace EventFlag

// Virtual key codes: the stored and compared form of keys (bindings, key names, key rules). The X11
// listener maps keysyms to them through one table (capture/linux/KeySymTable).
namespace KeyCode {
inline constexpr quint16 returnKey = 36;
inline constexpr quint16 tab = 48;
inline constexpr quint16 space = 49;
inline constexpr quint16 deleteKey = 51;
inline constexpr quint16 escape = 53;
inline constexpr quint16 keypadEnter = 76;
inline constexpr quint16 forwardDelete = 117;
// Help on that keyboard; Insert on a PC keyboard.
inline constexpr quint16 insert = 114;
inline constexpr quint16 home = 115;
inline constexpr quint16 end = 119;
inline constexpr quint16 pageUp = 116;
inline constexpr quint16 pageDown = 121;
inline constexpr quint16 leftArrow = 123;
inline constexpr quint16 rightArrow = 124;
inline constexpr quint16 downArrow = 125;
inline constexpr quint16 upArrow = 126;
// F1 to F20, in order.
inline constexpr quint16 functionKeys[20] = {122, 120, 99, 118, 96, 97, 98, 100, 101, 109,
                                             103, 111, 105, 107, 113, 106, 64, 79, 80, 90};
} // namespace KeyCode

} // namespace qv
