#pragma once

#include "EnumText.h"
#include "KeyBinding.h"

#include <QString>

#include <map>

namespace qv {

// The four capture actions a system-wide hot key can trigger, in the order the shell numbers them.
enum class HotKeyAction { toggleCapture, manualShot, togglePause, undoLastStep };

template <>
struct EnumText<HotKeyAction> {
    static constexpr std::array cases{std::pair{HotKeyAction::toggleCapture, "toggleCapture"},
                                      std::pair{HotKeyAction::manualShot, "manualShot"},
                                      std::pair{HotKeyAction::togglePause, "togglePause"},
                                      std::pair{HotKeyAction::undoLastStep, "undoLastStep"}};
};

QString title(HotKeyAction action); // "hotkey." + case name
// Option and command with the keys 5, 4, 6 and Z, without a label.
KeyBinding defaultBinding(HotKeyAction action);

// Bindings by action; a settings object keeps only the customised ones.
using HotKeyBindings = std::map<HotKeyAction, KeyBinding>;

// Exactly the four actions: the map's own binding where it has one, else the default.
HotKeyBindings completedWithDefaults(const HotKeyBindings& bindings);

} // namespace qv
