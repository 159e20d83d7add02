#include "settingswindow/RecordedKey.h"

#include "KeyboardLayout.h"
#include "linux/KeySymTable.h"
#include "linux/XKeyboard.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QtGui/qguiapplication_platform.h>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

#include <array>

namespace qv {

namespace {

HotKeyModifiers modifiersOf(Qt::KeyboardModifiers held)
{
    HotKeyModifiers modifiers;
    if (held & Qt::ControlModifier)
        modifiers.insert(HotKeyModifiers::control);
    if (held & Qt::AltModifier)
        modifiers.insert(HotKeyModifiers::option);
    if (held & Qt::ShiftModifier)
        modifiers.insert(HotKeyModifiers::shift);
    if (held & Qt::MetaModifier)
        modifiers.insert(HotKeyModifiers::command);
    return modifiers;
}

// The modifier a modifier key stands for; none for other keys (Caps Lock and the like count as
// modifier keys that stand for nothing).
std::optional<HotKeyModifiers> modifierOfKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
        return HotKeyModifiers::control;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return HotKeyModifiers::option;
    case Qt::Key_Shift:
        return HotKeyModifiers::shift;
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return HotKeyModifiers::command;
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return HotKeyModifiers{};
    default:
        return std::nullopt;
    }
}

// Where the event carries no X key (another platform plugin, synthetic events), the keysym of Qt's
// key: the same number for Latin-1 keys, a table for the named ones.
std::optional<quint32> keysymOfQtKey(int key)
{
    if (key >= 0x20 && key <= 0xFF)
        return quint32(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F20)
        return quint32(XK_F1 + (key - Qt::Key_F1));
    static constexpr std::array named{
        std::pair{Qt::Key_Escape, XK_Escape},     std::pair{Qt::Key_Tab, XK_Tab},
        std::pair{Qt::Key_Backtab, XK_ISO_Left_Tab}, std::pair{Qt::Key_Backspace, XK_BackSpace},
        std::pair{Qt::Key_Return, XK_Return},     std::pair{Qt::Key_Enter, XK_KP_Enter},
        std::pair{Qt::Key_Insert, XK_Insert},     std::pair{Qt::Key_Delete, XK_Delete},
        std::pair{Qt::Key_Home, XK_Home},         std::pair{Qt::Key_End, XK_End},
        std::pair{Qt::Key_Left, XK_Left},         std::pair{Qt::Key_Up, XK_Up},
        std::pair{Qt::Key_Right, XK_Right},       std::pair{Qt::Key_Down, XK_Down},
        std::pair{Qt::Key_PageUp, XK_Prior},      std::pair{Qt::Key_PageDown, XK_Next},
        std::pair{Qt::Key_VolumeUp, XF86XK_AudioRaiseVolume}, std::pair{Qt::Key_VolumeDown, XF86XK_AudioLowerVolume},
        std::pair{Qt::Key_VolumeMute, XF86XK_AudioMute},
    };
    for (const auto& [qtKey, keysym] : named) {
        if (qtKey == key)
            return quint32(keysym);
    }
    return std::nullopt;
}

std::optional<std::uint16_t> keyCodeOf(const QKeyEvent& event)
{
    // The X key itself, read through the same keymap rules as the input listener's, so that a
    // recorded shortcut is the key the hot-key layer grabs on any layout.
    if (event.nativeScanCode() != 0) {
        if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr) {
            if (Display* display = x11->display()) {
                if (const auto code = XKeyboard(display).keyCode(event.nativeScanCode()))
                    return code;
            }
        }
    }
    if (const std::optional<quint32> keysym = keysymOfQtKey(event.key()))
        return KeySymTable::keyCode(*keysym);
    return std::nullopt;
}

} // namespace

RecordedKey RecordedKey::from(const QKeyEvent& event)
{
    RecordedKey key;
    key.modifiers = modifiersOf(event.modifiers());
    if (const std::optional<HotKeyModifiers> own = modifierOfKey(event.key())) {
        key.isModifierKey = true;
        // Platforms differ in whether a modifier key's own event counts it as held.
        if (event.type() == QEvent::KeyPress)
            key.modifiers.insert(*own);
        else
            key.modifiers.remove(*own);
        return key;
    }
    key.keyCode = keyCodeOf(event);
    if (key.keyCode)
        key.label = KeyboardLayout::system().unmodifiedText(*key.keyCode);
    return key;
}

} // namespace qv
