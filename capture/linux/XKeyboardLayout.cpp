#include "XKeyboardLayout.h"

#include "KeySymTable.h"
#include "XKeyboard.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon.h>

#include <memory>

namespace qv {

const KeyboardLayout& KeyboardLayout::system()
{
    static const XKeyboardLayout layout;
    return layout;
}

XKeyboardLayout::XKeyboardLayout(const QByteArray& displayName)
    : m_displayName(displayName)
{
}

std::optional<QString> XKeyboardLayout::unmodifiedText(quint16 keyCode) const
{
    const auto keysym = KeySymTable::keysym(keyCode);
    if (!keysym)
        return std::nullopt;
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(
        XOpenDisplay(m_displayName.isEmpty() ? nullptr : m_displayName.constData()), &XCloseDisplay);
    KeySym symbol = *keysym;
    if (display) {
        // The same key the listener reports with this code: on many layouts the table's symbol
        // lies on another key, or on none (the Ö key is reported where US keyboards have ';').
        const XKeyboard keyboard(display.get());
        XkbStateRec state{};
        const auto key = keyboard.xKeycode(keyCode);
        if (key && XkbGetState(display.get(), XkbUseCoreKbd, &state) == Success) {
            const KeySym inLayout = XkbKeycodeToKeysym(display.get(), static_cast<::KeyCode>(*key), state.group, 0);
            if (inLayout != NoSymbol)
                symbol = inLayout;
        }
    }
    const char32_t character = xkb_keysym_to_utf32(static_cast<xkb_keysym_t>(symbol));
    if (character == 0)
        return std::nullopt;
    return QString::fromUcs4(&character, 1);
}

} // namespace qv
