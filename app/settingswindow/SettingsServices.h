#pragma once

#include "ConnectionTest.h"
#include "RegionSelection.h"
#include "SettingsDialogs.h"
#include "StorageMaintenanceActions.h"

#include <QString>

#include <functional>

namespace qv {

class AppSettings;
class GlobalHotKeyState;
class IntelligenceDiagnostics;

// What the program hands the settings window: the shared objects it shows and the functions for
// what it asks of the rest of the program. The first four are required; an empty function of the
// others is a service this build or desktop does not have, and the control that would use it is
// not offered.
struct SettingsServices {
    AppSettings* settings = nullptr;
    GlobalHotKeyState* hotKeys = nullptr;
    StorageMaintenanceActions maintenance{};
    // Shows the first-run wizard at its permissions page.
    std::function<void()> reopenWizard{};

    // The activity log and its usage counters; the program's shared log when none is given.
    IntelligenceDiagnostics* diagnostics = nullptr;
    // The cloud planner's connection test.
    ConnectionTester testConnection{};
    // Opens the desktop's settings page for the permissions.
    std::function<void()> openPrivacySettings{};
    // The overlay in which the user drags out a screen region.
    RegionSelection selectRegion{};
    // Quits the program and starts it again with the same arguments.
    std::function<void()> relaunch{};
    // Shows a folder in the desktop's file manager.
    std::function<void(const QString& path)> revealFolder{};
    SettingsDialogs dialogs = SettingsDialogs::standard();
};

} // namespace qv
