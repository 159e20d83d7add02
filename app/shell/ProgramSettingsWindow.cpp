#include "ProgramSettingsWindow.h"

#include "AppDelegate.h"
#include "CloudDocumentPlanner.h"
#include "GlobalHotKeys.h"
#include "PermissionsService.h"
#include "ProgramRelaunch.h"
#include "common/FileViewer.h"
#include "settingswindow/GlobalHotKeyState.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindowController.h"

#include <QNetworkAccessManager>

namespace qv {

std::unique_ptr<SettingsWindow> makeProgramSettingsWindow(AppDelegate& delegate)
{
    // Both live as long as the delegate: the hot-key layer reports into the one state, and a
    // connection test may outlive the window that started it.
    auto* hotKeys = new GlobalHotKeyState(&delegate);
    GlobalHotKeys& globalHotKeys = delegate.hotKeys();
    hotKeys->setConflicts(globalHotKeys.conflicts());
    QObject::connect(&globalHotKeys, &GlobalHotKeys::conflictsChanged, hotKeys, &GlobalHotKeyState::setConflicts);
    QObject::connect(hotKeys, &GlobalHotKeyState::recordingChanged, &globalHotKeys, &GlobalHotKeys::setSuspended);
    auto* network = new QNetworkAccessManager(&delegate);

    SettingsServices services;
    services.settings = &delegate.settings();
    services.hotKeys = hotKeys;
    services.maintenance = delegate.storageMaintenanceActions();
    services.reopenWizard = [&delegate] { delegate.reopenWizard(); };
    services.testConnection = [network](const CloudIntelligenceConfiguration& configuration) {
        return CloudDocumentPlanner(network).testConnection(configuration);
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
    return std::make_unique<SettingsWindowController>(std::move(services));
}

} // namespace qv
