#pragma once

#include "CaptureCoordinator.h"
#include "HotKeyAction.h"

#include <QString>

#include <functional>
#include <vector>

namespace qv {

// The status item's menu as it is built each time it opens, from the capture state of that moment:
// the capture's status and commands while one runs (with the hot keys beside them when they are
// on), a note while it is being finished, the start commands while idle, and always the library
// window and quit.
namespace StatusMenu {

enum class Command {
    none,
    separator,
    manualShot,
    undoLastStep,
    togglePause,
    stopCapture,
    newCapture,
    quickStartCapture,
    showWindow,
    quit
};

struct Item {
    QString title;
    Command command = Command::none;
    bool enabled = true;
    bool operator==(const Item&) const = default;
};

// What the menu shows, read when it opens.
struct Snapshot {
    CaptureCoordinator::State state = CaptureCoordinator::State::idle;
    int stepCount = 0;
    bool canUndo = false;
    bool canCapture = false;
    bool usesGlobalHotKeys = false;
    // The binding in effect for an action.
    std::function<KeyBinding(HotKeyAction)> binding;
};

std::vector<Item> items(const Snapshot& snapshot);

} // namespace StatusMenu

} // namespace qv
