#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qv::KeyCombination {

// The modifier bits of a combination, as the stored hot-key bindings hold them.
inline constexpr std::int64_t ctrl = 1;
inline constexpr std::int64_t alt = 2;
inline constexpr std::int64_t shift = 4;
inline constexpr std::int64_t super = 8;

// A key combination as Linux desktops write it: the names of the modifiers held, in the order
// Ctrl, Alt, Shift, Super, then the key, joined by "+" ("Ctrl+A", "Alt+Super+5", "Esc"). Bits of no
// modifier are ignored. Every place that shows a combination writes it with this function.
QString text(std::int64_t modifiers, const QString& key);

// The name on a key that types no character ("Return", "Esc", "Page Down", "F5"), by virtual key
// code; nullopt for a key that types a character, whose name is what it types.
std::optional<QString> namedKey(quint16 keyCode);

} // namespace qv::KeyCombination
