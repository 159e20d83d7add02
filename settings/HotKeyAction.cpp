#include "HotKeyAction.h"

#include "DisplayName.h"

namespace qv {

QString title(HotKeyAction action)
{
    static constexpr std::array keys{
        std::pair{HotKeyAction::toggleCapture, QVKey("hotkey.toggleCapture")},
        std::pair{HotKeyAction::manualShot, QVKey("hotkey.manualShot")},
        std::pair{HotKeyAction::togglePause, QVKey("hotkey.togglePause")},
        std::pair{HotKeyAction::undoLastStep, QVKey("hotkey.undoLastStep")},
    };
    return localizedName(keys, action);
}

KeyBinding defaultBinding(HotKeyAction action)
{
    std::uint16_t keyCode = 0;
    switch (action) {
    case HotKeyAction::toggleCapture: keyCode = 23; break;
    case HotKeyAction::manualShot: keyCode = 21; break;
    case HotKeyAction::togglePause: keyCode = 22; break;
    case HotKeyAction::undoLastStep: keyCode = 6; break;
    }
    return {.keyCode = keyCode, .modifiers = HotKeyModifiers::option | HotKeyModifiers::command};
}

HotKeyBindings completedWithDefaults(const HotKeyBindings& bindings)
{
    HotKeyBindings completed;
    for (const HotKeyAction action : allCases<HotKeyAction>()) {
        const auto own = bindings.find(action);
        completed.emplace(action, own != bindings.end() ? own->second : defaultBinding(action));
    }
    return completed;
}

} // namespace qv
