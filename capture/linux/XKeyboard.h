#pragma once

#include <QtGlobal>

#include <array>
#include <bitset>
#include <optional>

using Display = struct _XDisplay;

namespace qv {

// The keyboard of one X connection as the input listener needs it: which virtual key code a key
// stands for, whether it is a modifier key, whether a press produces text, and the event flags of a
// modifier state. The keymap is read once, at construction.
class XKeyboard {
public:
    explicit XKeyboard(Display* display);

    std::optional<quint16> keyCode(unsigned xKeycode) const;
    // The key reported with a virtual key code: one found by its symbol before one found by its
    // position; none when no key of this keyboard has the code.
    std::optional<unsigned> xKeycode(quint16 keyCode) const;
    bool isModifierKey(unsigned xKeycode) const;
    // Whether the key produces a character in this state; nothing but the answer leaves the call.
    bool producesText(unsigned xKeycode, unsigned state) const;
    // EventFlag bits of an X modifier state.
    quint64 flags(unsigned state) const;
    // The X modifier state that holds exactly these EventFlag modifiers, each by the first modifier
    // bit that stands for it; none when one of them has no bit on this server.
    std::optional<unsigned> state(quint64 flags) const;
    // The modifier bits of Caps Lock, Num Lock and Scroll Lock, which a grabbed key combination
    // must not depend on.
    unsigned lockState() const { return m_lockState; }

private:
    Display* m_display;
    std::array<std::optional<quint16>, 256> m_keyCodes;
    std::bitset<256> m_modifierKeys;
    std::bitset<256> m_foundByPosition;
    std::array<quint64, 8> m_flagsOfModifierBit{};
    unsigned m_lockState = 0;
};

} // namespace qv
