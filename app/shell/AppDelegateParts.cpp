#include "AppDelegate.h"

#include "PreferenceStore.h"
#include "editorwindow/EditorWindowController.h"
#include "library/LibraryWindowController.h"
#include "library/ProjectPackageController.h"
#include "settingswindow/ProgramSettingsWindow.h"

#include <QApplication>

namespace qv {

namespace {

// The first-run wizard is not built yet: the program goes on to its library at once.
class WizardNotBuilt final : public OnboardingWindow {
public:
    explicit WizardNotBuilt(AppDelegate& delegate)
        : m_delegate(delegate)
    {
    }
    void show(OnboardingPage) override { m_delegate.onboardingFinished(); }

private:
    AppDelegate& m_delegate;
};

std::unique_ptr<LibraryWindow> makeLibraryWindow(AppDelegate& delegate)
{
    LibraryWindowCallbacks callbacks{
        .openSession = [&delegate](const CaptureSession& session) { delegate.openEditor(session); },
        .exportProject =
            [&delegate](const CaptureSession& session) {
                delegate.projectPackages().exportProject(session, QApplication::activeWindow());
            },
        .openSettings = [&delegate] { delegate.showSettings(); },
        .reopenWizard = [&delegate] { delegate.reopenWizard(); },
        // Without a status item the library window is all there is of the program: closing it quits.
        .windowClosed = [&delegate] { delegate.terminate(); },
        .isBusy = [&delegate](const QUuid& id) { return delegate.busySessionIDs().contains(id); },
    };
    return std::make_unique<LibraryWindowController>(&delegate.coordinator(), delegate.permissions(),
                                                     delegate.library(), delegate.settings(), std::move(callbacks),
                                                     PreferenceStore::standard());
}

} // namespace

// The windows and services of this build: the library and settings windows, and no wizard yet.
AppDelegate::Parts AppDelegate::Parts::standard()
{
    Parts parts;
    parts.libraryWindow = makeLibraryWindow;
    parts.onboarding = [](AppDelegate& delegate) { return std::make_unique<WizardNotBuilt>(delegate); };
    parts.settingsWindow = makeProgramSettingsWindow;
    parts.editorWindow = [](AppDelegate& delegate, const CaptureSession& session,
                            std::function<void(const QUuid&)> onClose) -> std::unique_ptr<EditorWindow> {
        EditorWindowController::Flows flows;
        flows.cloudConfiguration = [&delegate] { return delegate.cloudIntelligenceConfiguration(); };
        flows.requestTermination = [&delegate] { delegate.terminate(); };
        return std::make_unique<EditorWindowController>(session, delegate.store(), std::move(onClose), std::move(flows));
    };
    return parts;
}

} // namespace qv
