#pragma once

#include <QtGlobal>

#include <set>
#include <utility>

namespace qv {

// The key combinations the program holds as global hot keys. The global hot-key layer registers
// each combination it grabs; the input listener drops their presses so that pressing a hot key
// never becomes a step. Main thread only.
class RegisteredHotKeys {
public:
    // keyCode is a virtual key code; modifiers are EventFlag bits (Control, Option, Shift, Command).
    static void add(quint16 keyCode, quint64 modifiers);
    static void remove(quint16 keyCode, quint64 modifiers);
    static void clear();
    // Whether a key press with these event flags is one of the registered combinations (flags
    // other than the four modifiers, such as Caps Lock, do not matter).
    static bool contains(quint16 keyCode, quint64 flags);

private:
    static std::set<std::pair<quint16, quint64>>& combinations();
};

} // namespace qv
