#include "AppDelegate.h"

#include "CaptureSheet.h"
#include "CrashDiagnosticsCollector.h"
#include "MainMenu.h"
#include "PreferenceStore.h"
#include "ProgramOnboardingWindow.h"
#include "ProgramSettingsWindow.h"
#include "StatusItem.h"
#include "WindowFocus.h"
#include "common/MessageBoxAlertPresenter.h"
#include "editorwindow/EditorWindowController.h"
#include "editorwindow/ExportFlow.h"
#include "library/LibraryUIState.h"
#include "library/LibraryWindowController.h"
#include "library/ProjectPackageController.h"

#include <QMessageBox>
#include <QPointer>

namespace qv {

namespace {

std::unique_ptr<LibraryWindow> makeLibraryWindow(AppDelegate& delegate)
{
    LibraryWindowCallbacks callbacks{
        .startCapture = [&delegate](CaptureMode mode, const CaptureOptions& options) { delegate.beginCapture(mode, options); },
        .openSession = [&delegate](const SessionSummary& session) { delegate.openEditor(session.id); },
        .exportProject = [&delegate](const SessionSummary& session) { delegate.exportProjectPackage(session); },
        .openSettings = [&delegate] { delegate.showSettings(); },
        .reopenWizard = [&delegate] { delegate.reopenWizard(); },
        .checkForUpdates = [&delegate] { delegate.checkForUpdates(); },
        .showAbout = [&delegate] { delegate.showAbout(); },
        .sendFeedback = [&delegate] { delegate.sendFeedback(); },
        // Without a status item the library window is all there is of the program: closing it quits.
        // A quit an editor calls off keeps the window open, so the program never runs on unseen.
        .windowShouldClose = [&delegate] { return StatusItem::isShown(delegate) || delegate.terminate(); },
        .isBusy = [&delegate](const QUuid& id) { return delegate.busySessionIDs().contains(id); },
        .captureSheet = [](QWidget* window, CaptureMode mode, LibraryUIState& state,
                           std::function<void()> start) -> QDialog* {
            return CaptureSheet::present(
                window, mode,
                {[&state] { return state.options(); }, [&state](const CaptureOptions& options) { state.setOptions(options); }},
                std::move(start));
        },
    };
    return std::make_unique<LibraryWindowController>(&delegate.coordinator(), delegate.permissions(),
                                                     delegate.library(), delegate.settings(), std::move(callbacks),
                                                     PreferenceStore::standard());
}

} // namespace

// The windows of this build.
AppDelegate::Parts AppDelegate::Parts::standard()
{
    Parts parts;
    parts.crashDiagnosticsCollector = [] { return std::make_unique<CrashDiagnosticsCollector>(); };
    parts.setUpMainMenu = MainMenu::install;
    parts.setStatusItemVisible = StatusItem::setVisible;
    parts.libraryWindow = makeLibraryWindow;
    parts.onboarding = makeProgramOnboardingWindow;
    parts.settingsWindow = makeProgramSettingsWindow;
    parts.projectPackagePanels = ProjectPackageController::Panels::standard;
    parts.focusWindow = [](const CaptureWindowSelection& selection) { WindowFocus().focus(selection); };
    parts.alert = [](const EditorAlert& alert, std::function<void(std::size_t)> answer) -> std::function<void()> {
        QMessageBox* box = MessageBoxAlertPresenter::makeMessageBox(alert, nullptr, std::move(answer));
        box->setWindowTitle(alert.message); // a window of its own: its title bar names it
        box->open();
        return [box = QPointer<QMessageBox>(box)] {
            if (box)
                box->reject();
        };
    };
    parts.editorWindow = [](AppDelegate& delegate, const CaptureSession& session,
                            std::function<void(const QUuid&)> onClose) -> std::unique_ptr<EditorWindow> {
        EditorWindowController::Flows flows;
        flows.cloudConfiguration = [&delegate] { return delegate.cloudIntelligenceConfiguration(); };
        flows.prepareCloud = [&delegate](std::function<void()> ready) { delegate.whenCloudKeyKnown(std::move(ready)); };
        flows.requestTermination = [&delegate] { delegate.terminate(); };
        flows.exportDocument = [&delegate](EditorWindowController& controller) {
            ExportFlow::of(controller, delegate.settings()).exportDocument();
        };
        flows.preview = [&delegate](EditorWindowController& controller) {
            ExportFlow::of(controller, delegate.settings()).preview();
        };
        auto editor = std::make_unique<EditorWindowController>(session, delegate.store(), std::move(onClose),
                                                               std::move(flows));
        QObject::connect(&delegate, &AppDelegate::cloudIntelligenceChanged, editor.get(),
                         &EditorWindowController::followCloudIntelligence);
        return editor;
    };
    return parts;
}

} // namespace qv
