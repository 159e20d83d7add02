#include "ProgramSettingsWindow.h"

#include "AppDelegate.h"
#include "CloudDocumentPlanner.h"
#include "GlobalHotKeys.h"
#include "PermissionsService.h"
#include "ProgramRelaunch.h"
#include "RegionSelector.h"
#include "common/FileViewer.h"
#include "settingswindow/GlobalHotKeyState.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindowController.h"

namespace qv {

std::unique_ptr<SettingsWindow> makeProgramSettingsWindow(AppDelegate& delegate)
{
    // The hot-key layer reports into one state, which lives as long as the delegate; so does a
    // connection test, which may outlive the window that started it.
    auto* hotKeys = new GlobalHotKeyState(&delegate);
    GlobalHotKeys& globalHotKeys = delegate.hotKeys();
    hotKeys->setConflicts(globalHotKeys.conflicts());
    QObject::connect(&globalHotKeys, &GlobalHotKeys::conflictsChanged, hotKeys, &GlobalHotKeyState::setConflicts);
    QObject::connect(hotKeys, &GlobalHotKeyState::recordingChanged, &globalHotKeys, &GlobalHotKeys::setSuspended);

    SettingsServices services;
    services.settings = &delegate.settings();
    services.hotKeys = hotKeys;
    services.maintenance = delegate.storageMaintenanceActions();
    services.reopenWizard = [&delegate] { delegate.reopenWizard(); };
    services.testConnection = [&delegate](const CloudIntelligenceConfiguration& configuration) {
        return CloudDocumentPlanner(&delegate).testConnection(configuration);
    };
    if (delegate.permissions().canOpenSettings(PermissionKind::accessibility))
        services.openPrivacySettings = [&delegate] { delegate.permissions().openSettings(PermissionKind::accessibility); };
    services.relaunch = [&delegate] {
        // The program quits even when the new instance could not start: the language is stored
        // and applies at the next start.
        ProgramRelaunch::startAgain();
        delegate.terminate();
    };
    services.revealFolder = FileViewer::reveal;
    services.selectRegion = [](const std::optional<QRectF>& initial, std::function<void(const std::optional<QRectF>&)> done) {
        RegionSelector::select(initial, [done = std::move(done)](std::optional<QRectF> region) { done(region); });
    };
    return std::make_unique<SettingsWindowController>(std::move(services));
}

} // namespace qv
