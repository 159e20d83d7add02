#include "XKeyboardLayout.h"

#include "KeySymTable.h"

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

std::optional<QString> XKeyboardLayout::unmodifiedText(quint16 keyCode) const
{
    const auto keysym = KeySymTable::keysym(keyCode);
    if (!keysym)
        return std::nullopt;
    const std::unique_ptr<Display, decltype(&XCloseDisplay)> display(XOpenDisplay(nullptr), &XCloseDisplay);
    KeySym symbol = *keysym;
    if (display) {
        XkbStateRec state{};
        const ::KeyCode key = XKeysymToKeycode(display.get(), *keysym);
        if (key != 0 && XkbGetState(display.get(), XkbUseCoreKbd, &state) == Success) {
            const KeySym inLayout = XkbKeycodeToKeysym(display.get(), key, state.group, 0);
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
