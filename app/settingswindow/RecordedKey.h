#pragma once

#include "HotKeyModifiers.h"

#include <QString>

#include <cstdint>
#include <optional>

class QKeyEvent;

namespace qv {

// A key event as the shortcut recorder stores it: the key's virtual key code (the code the hot-key
// layer and the input listener use for the same key), the modifiers held (Control=control,
// Alt=option, Shift=shift, Super=command) and what the key types without modifiers.
struct RecordedKey {
    // None for a key the program has no code for.
    std::optional<std::uint16_t> keyCode;
    HotKeyModifiers modifiers;
    std::optional<QString> label;
    // A modifier key on its own (Control, Alt, Shift, Super...), which only changes `modifiers`.
    bool isModifierKey = false;

    // Read from a key press or release; for a modifier key the modifiers are those held after it.
    static RecordedKey from(const QKeyEvent& event);
};

} // namespace qv
