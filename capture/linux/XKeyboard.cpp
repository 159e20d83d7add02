#include "XKeyboard.h"

#include "KeyCodes.h"
#include "KeySymTable.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>

namespace qv {

XKeyboard::XKeyboard(Display* display)
    : m_display(display)
{
    int minKeycode = 8;
    int maxKeycode = 255;
    XDisplayKeycodes(display, &minKeycode, &maxKeycode);
    for (int keycode = minKeycode; keycode <= maxKeycode && keycode < 256; ++keycode) {
        const auto code = static_cast<::KeyCode>(keycode);
        const KeySym base = XkbKeycodeToKeysym(display, code, 0, 0);
        m_modifierKeys[keycode] = base != NoSymbol && IsModifierKey(base);
        // The first layout group whose unshifted symbol the table knows, else the key's position.
        for (int group = 0; group < 4 && !m_keyCodes[keycode]; ++group) {
            const KeySym symbol = XkbKeycodeToKeysym(display, code, group, 0);
            if (symbol != NoSymbol)
                m_keyCodes[keycode] = KeySymTable::keyCode(static_cast<quint32>(symbol));
        }
        if (!m_keyCodes[keycode]) {
            m_keyCodes[keycode] = KeySymTable::keyCodeAtEvdevPosition(static_cast<quint32>(keycode - 8));
            m_foundByPosition[keycode] = m_keyCodes[keycode].has_value();
        }
    }

    // Which modifier bit stands for Control, Alt, Shift, Super and Caps Lock on this server.
    if (XModifierKeymap* map = XGetModifierMapping(display)) {
        for (int bit = 0; bit < 8; ++bit) {
            for (int i = 0; i < map->max_keypermod; ++i) {
                const ::KeyCode keycode = map->modifiermap[bit * map->max_keypermod + i];
                if (keycode == 0)
                    continue;
                const KeySym symbol = XkbKeycodeToKeysym(display, keycode, 0, 0);
                m_flagsOfModifierBit[bit] |= KeySymTable::modifierFlag(static_cast<quint32>(symbol));
                if (symbol == XK_Caps_Lock || symbol == XK_Shift_Lock || symbol == XK_Num_Lock || symbol == XK_Scroll_Lock)
                    m_lockState |= 1u << bit;
            }
        }
        XFreeModifiermap(map);
    }
}

std::optional<quint16> XKeyboard::keyCode(unsigned xKeycode) const
{
    return xKeycode < m_keyCodes.size() ? m_keyCodes[xKeycode] : std::nullopt;
}

std::optional<unsigned> XKeyboard::xKeycode(quint16 keyCode) const
{
    std::optional<unsigned> byPosition;
    for (unsigned keycode = 0; keycode < m_keyCodes.size(); ++keycode) {
        if (m_keyCodes[keycode] != keyCode)
            continue;
        if (!m_foundByPosition[keycode])
            return keycode;
        if (!byPosition)
            byPosition = keycode;
    }
    return byPosition;
}

bool XKeyboard::isModifierKey(unsigned xKeycode) const
{
    return xKeycode < m_modifierKeys.size() && m_modifierKeys[xKeycode];
}

bool XKeyboard::producesText(unsigned xKeycode, unsigned state) const
{
    unsigned consumed = 0;
    KeySym symbol = NoSymbol;
    if (!XkbLookupKeySym(m_display, static_cast<::KeyCode>(xKeycode), state, &consumed, &symbol) || symbol == NoSymbol)
        return false;
    return xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(symbol)) != 0;
}

quint64 XKeyboard::flags(unsigned state) const
{
    quint64 flags = 0;
    for (int bit = 0; bit < 8; ++bit) {
        if (state & (1u << bit))
            flags |= m_flagsOfModifierBit[bit];
    }
    return flags;
}

std::optional<unsigned> XKeyboard::state(quint64 flags) const
{
    unsigned state = 0;
    for (const quint64 flag : {EventFlag::control, EventFlag::option, EventFlag::shift, EventFlag::command}) {
        if (!(flags & flag))
            continue;
        const auto bit = std::find_if(m_flagsOfModifierBit.begin(), m_flagsOfModifierBit.end(),
                                      [flag](quint64 bitFlags) { return (bitFlags & flag) != 0; });
        if (bit == m_flagsOfModifierBit.end())
            return std::nullopt;
        state |= 1u << (bit - m_flagsOfModifierBit.begin());
    }
    return state;
}

} // namespace qv
