#pragma once

#include "CaptureCoordinator.h"
#include "SessionSummary.h"
#include "CloudIntelligenceConfiguration.h"
#include "CrashDiagnosticsCollecting.h"
#include "EditorWindow.h"
#include "HotKeyAction.h"
#include "HotKeyGrabber.h"
#include "LaunchIncidentTracker.h"
#include "LibraryWindow.h"
#include "OnboardingWindow.h"
#include "OwnWindowsAway.h"
#include "SettingsWindow.h"
#include "common/CaptureOptions.h"
#include "common/EditorAlert.h"
#include "library/ProjectPackageController.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace qv {

class AboutWindowController;
class AppSettings;
class AppUpdateController;
class CaptureCountdown;
class HUDPanel;
class LiveDocumentPanel;
class GlobalHotKeys;
class LibraryModel;
class PermissionsService;
class Scheduler;
class SessionStore;
struct StorageMaintenanceActions;

// The interactive application's owner of the long-lived services and windows: what it holds from
// construction, what it builds on first use, the launch in its fixed order and the quit, which
// saves the open editors and lets a running capture finish before the application ends.
// Lives on the GUI thread for the whole run.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // The pieces other parts of the program give the shell, each made when first needed. An empty
    // factory is a piece this build does not have: the step that would use it is left out.
    struct Parts {
        std::function<std::unique_ptr<CrashDiagnosticsCollecting>()> crashDiagnosticsCollector;
        std::function<void(AppDelegate&)> setUpMainMenu;
        std::function<void(AppDelegate&, bool visible)> setStatusItemVisible;
        std::function<std::unique_ptr<LibraryWindow>(AppDelegate&)> libraryWindow;
        std::function<std::unique_ptr<OnboardingWindow>(AppDelegate&)> onboarding;
        std::function<std::unique_ptr<SettingsWindow>(AppDelegate&)> settingsWindow;
        // The editor of a session, not yet shown; `onClose` is to be called once its window has closed.
        std::function<std::unique_ptr<EditorWindow>(AppDelegate&, const CaptureSession&,
                                                     std::function<void(const QUuid&)> onClose)>
            editorWindow;
        // How the project-package commands meet the user: file dialogs, the failure alert, the file manager.
        std::function<ProjectPackageController::Panels()> projectPackagePanels;

        // The desktop the capture road works on; each left empty is the desktop's own.
        std::function<std::unique_ptr<PermissionsService>()> permissions;
        std::function<CaptureDevices()> captureDevices;
        std::function<std::unique_ptr<HotKeyGrabber>()> hotKeyGrabber;
        Scheduler* countdownClock = nullptr;
        // Whether a window of the program still shows on the screen, for the window manager may not
        // minimise it.
        OwnWindowsAway::OnScreen windowOnScreen;
        // Brings the window chosen for a capture to the front.
        std::function<void(const CaptureWindowSelection&)> focusWindow;
        // Shows an application-modal alert and returns at once, with what closes it unanswered;
        // `answer` gets the index of the button chosen.
        std::function<std::function<void()>(const EditorAlert&, std::function<void(std::size_t button)> answer)> alert;

        // What this build has.
        static Parts standard();
    };

    // The answers to a quit request.
    enum class TerminationReply { cancel, terminateNow, terminateLater };

    // The program's delegate holds the shared settings; tests give it settings of their own.
    explicit AppDelegate(Parts parts = Parts::standard(), AppSettings& settings = sharedSettings(),
                         QObject* parent = nullptr);
    ~AppDelegate() override;

    // Held from construction: the shared settings, the launch tracker at its default folder, the
    // crash collector (not yet started), the About window's controller (no window yet) and the
    // update check.
    AppSettings& settings() const { return m_settings; }
    LaunchIncidentTracker& launchIncidentTracker() { return m_launchIncidentTracker; }
    AboutWindowController& aboutWindow() { return *m_aboutWindow; }
    AppUpdateController& updates() { return *m_updates; }

    // Made on first use, once each, and kept for the rest of the run. The store keeps the library
    // folder the settings name at that moment, even when the setting changes later.
    SessionStore& store();
    PermissionsService& permissions();
    // The library's stored sessions, for the library window and the storage operations.
    LibraryModel& library();
    // The dialogs that write a session as a project package and read one into the library; none in
    // a build without them. An export first saves the session's open editor.
    ProjectPackageController* projectPackages();
    LibraryWindow& windowController();
    OnboardingWindow& onboarding();
    // None in a build without a settings window.
    SettingsWindow* settingsWindow();
    // The one capture engine, which ignores what the user does in the program's own windows.
    CaptureCoordinator& coordinator();
    // The system-wide hot keys; their presses go to perform().
    GlobalHotKeys& hotKeys();
    // What a hot key does: the capture toggle finishes a running capture, starts one with the
    // settings' options when idle and calls off one whose start is under way (nothing of it kept);
    // the manual shot, undoing the last step and pausing or resuming act on the capture engine at
    // once.
    void perform(HotKeyAction action);
    // Off lets go of the hot keys; on registers them and reports, in one alert, those another
    // program holds.
    void setHotKeysEnabled(bool enabled);

    // The capture road. A start first has the key of live cloud planning read when it is unread
    // (the keyring may ask for its password: before the capture, not over the program recorded),
    // then puts the program's windows out of the way until the capture ends, brings the chosen
    // window forward, counts down and starts the engine; a failed start shows an alert. When the
    // keyring gave no key (its prompt closed), the user is asked first whether to start without it.
    // While a start is under way (the key, the question, the countdown and the engine's start
    // included) no second one begins.
    void beginCapture(CaptureMode mode, const CaptureOptions& options);
    bool isStartingCapture() const { return m_startingCapture; }
    // The countdown on screen, if any.
    CaptureCountdown* countdown() const { return m_countdown.get(); }
    void presentStartFailure(const std::exception& error);
    void togglePause();
    // Brings the live document forward, making it first when there is none.
    void showLiveDocument();
    // The capture's panels, while a capture runs (the live document once asked for).
    HUDPanel* hud() const { return m_hud.get(); }
    LiveDocumentPanel* liveDocumentPanel() const { return m_liveDocumentPanel.get(); }
    // Finishes the running capture once, however often it is asked: then the editor of its guide
    // (when it has steps and the settings say so) or the library, and the background enrichment.
    void finishCapture();
    // Finishes the running capture as finishCapture() does, then says in an alert why it stopped.
    void stopCapture(const QString& reason);
    // Merges the enriched session into its open editor, else into the stored session. The work is
    // noted in the library until its result is saved; a run that ended before that leaves it to the
    // next start, which does it again once the library is read. While it reads the guide's pictures
    // for sensitive text, the guide's editor, also one opened meanwhile, is told how far it got, and
    // that it ended once its result was merged.
    void enrichFinishedCapture(const CaptureSession& session);
    void resumeInterruptedEnrichments();
    // The drafts of captures the program did not end: their windows are gone, so a step whose
    // password fields were never known is left to the author's review, as at a capture's end.
    void settleInterruptedDrafts();
    // Runs `then` once the session owes no work after its capture: at once when none is owed, else
    // when that work has ended, whatever became of it.
    void afterWorkAfterCapture(const QUuid& sessionID, std::function<void()> then);

    // Shows the session's editor, making it first when the session has none open; its close
    // removes it again.
    void openEditor(const CaptureSession& session);
    // The same for a stored session, loaded as stored now; one that no longer loads only makes the
    // library read again.
    void openEditor(const QUuid& sessionID);
    // One entry per open editor; the editor's close removes its entry.
    std::map<QUuid, std::unique_ptr<EditorWindow>>& editors() { return m_editors; }
    // The editor whose window is the active one; none when another window, or none, is active.
    EditorWindow* activeEditor() const;
    // Set while a capture finished by the user is being finished; a quit waits for it.
    std::optional<QFuture<void>>& finishCaptureTask() { return m_finishCaptureTask; }

    // The sessions open in editors or waiting for theirs, the one under capture and those being
    // enriched after their capture, which storage clean-up leaves alone.
    QSet<QUuid> busySessionIDs();
    // The cloud model the settings describe, or none for planning on the device only: the
    // provider must be an OpenAI-compatible service, the key not empty, the model not blank and
    // the endpoint a URL. Key and model go as stored, untrimmed. Until the key has been read from
    // the keyring there is none: asking for it never reads it (whenCloudKeyKnown does).
    std::optional<CloudIntelligenceConfiguration> cloudIntelligenceConfiguration() const;
    // The settings plan with a cloud model whose key has not been read from the keyring yet.
    bool isCloudKeyUnread() const;
    // For what is about to use the cloud model: when its key is unread, reads it (a locked keyring
    // first asks for its password) and calls `then` once it is known; otherwise calls `then` at once.
    void whenCloudKeyKnown(std::function<void()> then);

    // The storage operations the settings window's storage pane is handed; they leave the busy
    // sessions alone and reload the library after a deletion.
    StorageMaintenanceActions storageMaintenanceActions();
    // Asks for a project package and adds its session to the library, over the library window.
    void importProjectPackage();
    // Asks where to save the active editor's session as a project package, over its window, and
    // writes it there; nothing happens without an active editor.
    void exportProjectPackage();
    // The same for any session (the library's export), over the active window.
    void exportProjectPackage(const SessionSummary& session);
    // Files the file manager hands over, as the file system's bytes: each project package among them
    // (told by its extension, in any letter case) is imported as the library's file work and opened
    // in an editor, in the given order; a quit stops them. Other files are ignored. The packages
    // that could not be imported are told in one alert once every package handed over has been
    // tried.
    void openFiles(const QList<QByteArray>& paths);
    // Whether a quit is under way: files handed over now would not be opened.
    bool isTerminating() const { return m_termination != Termination::none; }

    // What the library window, the settings window and the wizard ask of the shell.
    void showSettings();
    // A second plain start of the program: the first-run wizard comes forward while it is open,
    // else the library window.
    void bringForward();
    void reopenWizard();       // the wizard at its permissions page
    void onboardingFinished(); // the library window
    void showAbout();
    void checkForUpdates();
    void sendFeedback();        // a new e-mail to the maker, else the maker's contact page

    // The launch, in this order: dark appearance, launch diagnostics, the library (which removes the
    // work files left by killed runs and migrates the stored sessions in the background before it
    // first reads them), crash collector, main menu, status item, the first window (the library, or the
    // wizard until onboarding is complete), then the subscriptions: the capture state (the launch's
    // recorded phase follows it, from its present state on) and the settings.
    void applicationDidFinishLaunching();

    // The one way the application quits (menus, windows, the session's end signals): asks
    // applicationShouldTerminate and, once granted, calls applicationWillTerminate and emits
    // readyToQuit. A request made while an earlier one waits for a capture, or after the quit was
    // granted, changes nothing. False when the quit was called off (an editor could not save).
    bool terminate();
    // Editors first: at the first that cannot be left, cancel. Then, when a finish task runs or a
    // capture is in progress, terminate later, once that is done; else terminate now.
    TerminationReply applicationShouldTerminate();
    // Marks the launch as ended in order (deleting its marker) and stops the crash collector.
    void applicationWillTerminate();

Q_SIGNALS:
    // Everything is saved and the launch marker is gone: the event loop may end.
    void readyToQuit();
    // What cloudIntelligenceConfiguration() answers may have changed: a setting of the cloud model
    // changed, or its key was read.
    void cloudIntelligenceChanged();

private:
    static AppSettings& sharedSettings();
    void beginLaunchDiagnostics();
    void setStatusItemVisible(bool visible);
    // Records the launch's phase and the session under capture for a state of the capture engine.
    void trackCaptureState(CaptureCoordinator::State state);
    // The HUD is made on the first state of a capture and kept until idle, which closes both panels.
    void syncHUD(CaptureCoordinator::State state);
    // The start once the key live planning needs is known: windows away, countdown, engine.
    void countDownAndStart(CaptureMode mode, const CaptureOptions& options);
    void startCoordinator(CaptureMode mode, const CaptureOptions& options);
    // The keyring gave no key for a start that needed it: start without it, or call the start off.
    void askToStartWithoutKey(quint64 start, CaptureMode mode, const CaptureOptions& options);
    // A start called off before the capture runs (the hot key pressed again, the question
    // cancelled); an engine already starting removes what it made.
    void callOffStart();
    // The cloud model of the settings with its key left empty; none when they plan on the device.
    std::optional<CloudIntelligenceConfiguration> configuredCloudModel() const;
    // Returns what closes the alert; nothing without alerts in this build.
    std::function<void()> alert(const EditorAlert& alert, std::function<void(std::size_t button)> answer = {});
    // A granted quit, now or once the work it waited for is done (a deferred quit is never refused).
    void completeTermination();
    void terminateOnceFinished(const QFuture<void>& work);
    // The editor of an imported guide: once the start has upgraded the stored guides, which it does
    // without looking for an editor (an imported guide may be of an older version).
    void openEditorOnceStarted(const CaptureSession& session);
    void openEditorsAfterStart();

    Parts m_parts;
    AppSettings& m_settings;
    LaunchIncidentTracker m_launchIncidentTracker;
    std::unique_ptr<CrashDiagnosticsCollecting> m_crashDiagnosticsCollector;
    std::unique_ptr<AboutWindowController> m_aboutWindow;
    std::unique_ptr<AppUpdateController> m_updates;
    std::unique_ptr<SessionStore> m_store;
    std::unique_ptr<PermissionsService> m_permissions;
    std::unique_ptr<LibraryModel> m_library;
    std::unique_ptr<ProjectPackageController> m_projectPackages;
    std::unique_ptr<LibraryWindow> m_windowController;
    std::unique_ptr<OnboardingWindow> m_onboarding;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<CaptureCoordinator> m_coordinator;
    std::unique_ptr<GlobalHotKeys> m_hotKeys;
    std::optional<CaptureCoordinator::State> m_trackedState;
    bool m_settingsWindowBuilt = false;
    std::optional<QFuture<void>> m_finishCaptureTask;
    // Why the capture being finished was stopped, when the program stopped it.
    std::optional<QString> m_captureStoppedReason;
    std::map<QUuid, std::unique_ptr<EditorWindow>> m_editors;
    bool m_startingCapture = false;
    quint64 m_captureStarts = 0; // a start called off ignores the key that arrives for it later
    std::function<void()> m_closeStartQuestion; // while a start asks whether to go on without the key
    // The program's windows, put out of the way from a capture's start to its end.
    OwnWindowsAway m_windowsAway;
    std::unique_ptr<CaptureCountdown> m_countdown;
    std::unique_ptr<HUDPanel> m_hud;
    std::unique_ptr<LiveDocumentPanel> m_liveDocumentPanel;
    // Packages handed over whose import has not ended, and those that could not be imported.
    int m_handOversImporting = 0;
    QList<ProjectPackageController::ImportFailure> m_handOverFailures;
    QList<QUuid> m_editorsAfterStart; // imported before the start had upgraded the guides
    // The sessions under background enrichment, with the number of enrichments of each.
    QHash<QUuid, int> m_enrichments;
    // What waits for the end of a session's enrichment; the start's own begins once the library
    // is read.
    QHash<QUuid, std::vector<std::function<void()>>> m_afterEnrichment;
    bool m_interruptedEnrichmentsResumed = false;
    // Starts the enrichment a stored session owes (a run ended before it, or it was copied from a
    // guide that owed it); false when it owes none or cannot be read.
    bool enrichIfOwed(const QUuid& sessionID);
    void enrichmentEnded(const QUuid& sessionID);
    // Those whose pictures it reads for sensitive text, with how far it got.
    QHash<QUuid, TextPassProgress> m_textPasses;
    void setTextPassProgress(const QUuid& sessionID, std::optional<TextPassProgress> progress);
    // Whether a quit waits for a capture, or was granted; either way a new request changes nothing.
    enum class Termination { none, pending, granted } m_termination = Termination::none;
};

} // namespace qv
