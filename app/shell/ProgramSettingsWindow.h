#pragma once

#include "SettingsWindow.h"

#include <memory>

namespace qv {

class AppDelegate;

// The settings window of the running program, over the delegate's shared objects: the settings,
// the permissions, the cloud planner's connection test, the storage operations, the wizard and the
// program's quit for a relaunch.
std::unique_ptr<SettingsWindow> makeProgramSettingsWindow(AppDelegate& delegate);

} // namespace qv
