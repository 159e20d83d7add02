#pragma once

#include <cstdint>

namespace qv {

// The modifier keys of a hot key as a set of bits: control 1, option 2, shift 4, command 8 (on
// Linux: Control, Alt, Shift, Super). Any integer is a valid raw value; unknown bits are kept as
// they are and stored unchanged.
class HotKeyModifiers {
public:
    static const HotKeyModifiers control;
    static const HotKeyModifiers option;
    static const HotKeyModifiers shift;
    static const HotKeyModifiers command;
    // Control, option and command: the modifiers that make a combination a hot key.
    static const HotKeyModifiers qualifying;

    constexpr HotKeyModifiers() = default;
    constexpr explicit HotKeyModifiers(std::int64_t rawValue) : m_rawValue(rawValue) {}

    constexpr std::int64_t rawValue() const { return m_rawValue; }
    // Whether every member of `members` is held.
    constexpr bool contains(HotKeyModifiers members) const { return (m_rawValue & members.m_rawValue) == members.m_rawValue; }
    constexpr bool isEmpty() const { return m_rawValue == 0; }
    constexpr void insert(HotKeyModifiers members) { m_rawValue |= members.m_rawValue; }
    constexpr void remove(HotKeyModifiers members) { m_rawValue &= ~members.m_rawValue; }

    // At least one of control, option and command; shift alone or nothing is not enough.
    constexpr bool isSufficient() const;

    friend constexpr HotKeyModifiers operator|(HotKeyModifiers a, HotKeyModifiers b) { return HotKeyModifiers(a.m_rawValue | b.m_rawValue); }
    friend constexpr HotKeyModifiers operator&(HotKeyModifiers a, HotKeyModifiers b) { return HotKeyModifiers(a.m_rawValue & b.m_rawValue); }
    friend constexpr HotKeyModifiers operator^(HotKeyModifiers a, HotKeyModifiers b) { return HotKeyModifiers(a.m_rawValue ^ b.m_rawValue); }
    constexpr bool operator==(const HotKeyModifiers&) const = default;

private:
    std::int64_t m_rawValue = 0;
};

inline constexpr HotKeyModifiers HotKeyModifiers::control{1};
inline constexpr HotKeyModifiers HotKeyModifiers::option{2};
inline constexpr HotKeyModifiers HotKeyModifiers::shift{4};
inline constexpr HotKeyModifiers HotKeyModifiers::command{8};
inline constexpr HotKeyModifiers HotKeyModifiers::qualifying{11};

constexpr bool HotKeyModifiers::isSufficient() const
{
    return (m_rawValue & qualifying.m_rawValue) != 0;
}

} // namespace qv
