#pragma once

#include "HotKeyModifiers.h"
#include "Json.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

// A key combination for a hot key. The key code is the keyboard position in the platform's
// virtual key codes (the ones the stored bindings, the key names and the reserved combinations
// use; the hot-key layer maps them to X11 keysyms).
struct KeyBinding {
    std::uint16_t keyCode = 0;
    HotKeyModifiers modifiers{};
    // What the key typed without modifiers when the shortcut was recorded; validation ignores it.
    std::optional<QString> keyLabel{};

    // The key alone: the name on a key that types no character ("Return", "F1", "Space"...), else
    // the label upper-cased, else the US layout's character, else the "unknown key" text with the code.
    QString keyName() const;
    // The combination as the desktop writes it, such as "Alt+Super+5".
    QString displayString() const;

    // {"keyCode": number, "modifiers": number, "keyLabel": text (left out when absent)}; the first
    // two are required, a key code outside 0...65535 fails.
    static KeyBinding fromJson(const QJsonValue& value, const json::CodingPath& path = {});
    QJsonValue toJson() const;

    bool operator==(const KeyBinding&) const = default;
};

} // namespace qv
