#pragma once

#include <QString>

#include <optional>

namespace qv {

// The desktop's current keyboard layout, as key names need it.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // What the key with this virtual key code types without modifiers in the current layout ("s"
    // for the S key on a US layout), or none when the layout cannot say.
    virtual std::optional<QString> unmodifiedText(quint16 keyCode) const = 0;

    // The desktop's layout; without a display, that of a US keyboard.
    static const KeyboardLayout& system();
};

} // namespace qv
