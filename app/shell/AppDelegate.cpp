#include "AppDelegate.h"

#include "AboutWindowController.h"
#include "AppSettings.h"
#include "AppUpdateController.h"
#include "CaptureCountdown.h"
#include "CloudVisualSamples.h"
#include "FeedbackSupport.h"
#include "GlobalHotKeys.h"
#include "GuiThread.h"
#include "IntelligenceDiagnostics.h"
#include "PermissionsService.h"
#include "ProgramIdentity.h"
#include "QVTheme.h"
#include "SessionMigrator.h"
#include "SessionStore.h"
#include "capturehud/HUDPanel.h"
#include "capturehud/LiveDocumentPanel.h"
#include "editorwindow/PrivateFolder.h"
#include "library/LibraryModel.h"
#include "settingswindow/StorageMaintenanceActions.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace qv {

namespace {

void logActivity(IntelligenceLogLevel level, const QString& operation, const QString& message)
{
    IntelligenceDiagnostics::shared().record(level, operation, message);
}

void logMigration(const SessionMigrationReport& report)
{
    int changed = 0;
    int future = 0;
    int failed = 0;
    bool troubled = false;
    for (const SessionMigrationOutcome& outcome : report.outcomes) {
        if (outcome.status == SessionMigrationStatus::unchanged)
            continue;
        ++changed;
        future += outcome.status == SessionMigrationStatus::futureVersion;
        failed += outcome.status == SessionMigrationStatus::failed;
        troubled |= outcome.status == SessionMigrationStatus::rolledBack
            || outcome.status == SessionMigrationStatus::failed;
    }
    if (changed == 0)
        return;
    logActivity(troubled ? IntelligenceLogLevel::warning : IntelligenceLogLevel::success, QStringLiteral("migration"),
                QStringLiteral("Migrated %1, restored %2, future %3, failed %4")
                    .arg(report.migratedCount())
                    .arg(report.rollbackCount())
                    .arg(future)
                    .arg(failed));
}

// What the start does to the stored guides before the library first shows them whole, on the
// thread pool with the library's first reading. Work files of runs that were killed (hidden names,
// never listed) are cleared once that reading is done, with the previews and shared pages they left
// in the temporary folder; then the guides it did not find at the
// current version are upgraded (only those are read again). The editor cannot open a guide, nor
// the library show one that is upgraded, before this ends, so an upgrade that fails may put the old
// manifest back without looking. The outcome is logged on the window thread.
LibraryModel::Preparation storedProjectsPreparation(const SessionStore& store)
{
    return {.cleanUp =
                [store] {
                    store.removeLeftovers();
                    PrivateFolder::removeAbandoned(QDir::tempPath());
                },
            .upgrade = [store](const SessionListing& firstReading) {
                SessionMigrationReport report = SessionMigrator(store).migrateAll(firstReading);
                const bool rewritten = report.migratedCount() + report.rollbackCount() > 0;
                onGuiThread([report = std::move(report)] { logMigration(report); });
                return rewritten;
            }};
}

} // namespace

AppSettings& AppDelegate::sharedSettings()
{
    return AppSettings::shared();
}

AppDelegate::AppDelegate(Parts parts, AppSettings& settings, QObject* parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_settings(settings)
    , m_crashDiagnosticsCollector(m_parts.crashDiagnosticsCollector ? m_parts.crashDiagnosticsCollector() : nullptr)
    , m_aboutWindow(std::make_unique<AboutWindowController>())
    , m_updates(std::make_unique<AppUpdateController>())
    , m_windowsAway(m_parts.windowOnScreen)
{
    connect(&m_settings, &AppSettings::intelligenceProviderChanged, this, &AppDelegate::cloudIntelligenceChanged);
    connect(&m_settings, &AppSettings::intelligenceEndpointChanged, this, &AppDelegate::cloudIntelligenceChanged);
    connect(&m_settings, &AppSettings::intelligenceModelChanged, this, &AppDelegate::cloudIntelligenceChanged);
    connect(&m_settings, &AppSettings::intelligenceAPIKeyChanged, this, &AppDelegate::cloudIntelligenceChanged);
}

AppDelegate::~AppDelegate()
{
    // The library's file work tells every piece's end, to callers of this delegate too: while they
    // are all still here.
    if (m_library)
        m_library->fileWork().stopAndWait();
}

SessionStore& AppDelegate::store()
{
    if (!m_store)
        m_store = std::make_unique<SessionStore>(m_settings.effectiveStorageRoot());
    return *m_store;
}

PermissionsService& AppDelegate::permissions()
{
    if (!m_permissions)
        m_permissions = m_parts.permissions ? m_parts.permissions() : std::make_unique<PermissionsService>();
    return *m_permissions;
}

LibraryModel& AppDelegate::library()
{
    if (!m_library) {
        m_library = std::make_unique<LibraryModel>(store(), FileViewer::reveal, storedProjectsPreparation(store()));
        // A copy of a guide that owes the work after its capture gets that work of its own.
        connect(m_library.get(), &LibraryModel::duplicated, this, [this](const QUuid& copyID) { enrichIfOwed(copyID); });
    }
    return *m_library;
}

ProjectPackageController* AppDelegate::projectPackages()
{
    if (!m_projectPackages && m_parts.projectPackagePanels) {
        m_projectPackages = std::make_unique<ProjectPackageController>(
            store(), library().fileWork(),
            [this](const CaptureSession& imported) {
                library().reload();
                // A package of a guide still owed the work after its capture brings the note.
                enrichIfOwed(imported.id);
                if (m_termination == Termination::none)
                    openEditorOnceStarted(imported);
            },
            [this](const QUuid& sessionID) {
                if (const auto open = m_editors.find(sessionID); open != m_editors.end())
                    open->second->saveChanges();
            },
            m_parts.projectPackagePanels(),
            [this](const QUuid& sessionID, std::function<void()> then) {
                afterWorkAfterCapture(sessionID, std::move(then));
            });
    }
    return m_projectPackages.get();
}

StorageMaintenanceActions AppDelegate::storageMaintenanceActions()
{
    return StorageMaintenanceActions::of(this, {.store = [this]() -> const SessionStore& { return store(); },
                                                .busySessionIDs = [this] { return busySessionIDs(); },
                                                .reloadLibrary = [this] { library().reload(); }});
}

void AppDelegate::importProjectPackage()
{
    if (ProjectPackageController* packages = projectPackages())
        packages->importProject(m_windowController ? m_windowController->window() : nullptr);
}

void AppDelegate::exportProjectPackage()
{
    EditorWindow* editor = activeEditor();
    ProjectPackageController* packages = projectPackages();
    if (editor && packages)
        packages->exportProject(editor->session().id, editor->session().name, editor->editorWindow());
}

void AppDelegate::exportProjectPackage(const SessionSummary& session)
{
    if (ProjectPackageController* packages = projectPackages())
        packages->exportProject(session.id, session.name, QApplication::activeWindow());
}

EditorWindow* AppDelegate::activeEditor() const
{
    const QWidget* active = QApplication::activeWindow();
    if (!active)
        return nullptr;
    for (const auto& [sessionID, editor] : m_editors) {
        if (editor->editorWindow() == active)
            return editor.get();
    }
    return nullptr;
}

void AppDelegate::openFiles(const QList<QByteArray>& paths)
{
    ProjectPackageController* importer = projectPackages();
    if (!importer || m_termination != Termination::none)
        return;
    for (const QByteArray& path : paths) {
        const QByteArray name = path.mid(path.lastIndexOf('/') + 1);
        const qsizetype dot = name.lastIndexOf('.');
        if (dot < 0)
            continue;
        const QByteArray extension = name.mid(dot + 1);
        // Packages of the product's former name are packages too: the desktop hands both over.
        for (const char* known : {SessionStore::projectPackageExtension, SessionStore::legacyProjectPackageExtension}) {
            if (qstricmp(extension.constData(), known) != 0)
                continue;
            ++m_handOversImporting;
            importer->importPackage(path, [this, importer, fileName = QFile::decodeName(name)](
                                              const std::optional<QString>& failure) {
                // A quit stops what was not yet done, and tells of nothing.
                if (m_termination != Termination::none)
                    m_handOverFailures.clear();
                else if (failure)
                    m_handOverFailures.append({.name = fileName, .reason = *failure});
                if (--m_handOversImporting > 0)
                    return;
                importer->presentImportFailures(std::exchange(m_handOverFailures, {}),
                                                m_windowController ? m_windowController->window() : nullptr);
            });
        }
    }
}

LibraryWindow& AppDelegate::windowController()
{
    if (!m_windowController)
        m_windowController = m_parts.libraryWindow(*this);
    return *m_windowController;
}

OnboardingWindow& AppDelegate::onboarding()
{
    if (!m_onboarding)
        m_onboarding = m_parts.onboarding(*this);
    return *m_onboarding;
}

SettingsWindow* AppDelegate::settingsWindow()
{
    if (!m_settingsWindowBuilt && m_parts.settingsWindow)
        m_settingsWindow = m_parts.settingsWindow(*this);
    m_settingsWindowBuilt = true;
    return m_settingsWindow.get();
}

CaptureCoordinator& AppDelegate::coordinator()
{
    if (!m_coordinator) {
        // The accessibility bus names an application after its executable.
        const QString ownApplication = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        const QPointer<AppDelegate> delegate(this);
        m_coordinator = std::make_unique<CaptureCoordinator>(
            store(), permissions(), ownApplication.isEmpty() ? std::nullopt : std::optional<QString>(ownApplication),
            CloudVisualSamples::screenshotLoader(store()),
            [delegate] { return delegate ? delegate->cloudIntelligenceConfiguration() : std::nullopt; },
            [delegate] { return delegate && delegate->settings().automaticallyRedactsSensitiveContent(); },
            m_parts.captureDevices ? m_parts.captureDevices() : CaptureDevices{});
        // A capture that can no longer write its pictures or its movie ends with what it has.
        connect(m_coordinator.get(), &CaptureCoordinator::writingFailed, this, &AppDelegate::stopCapture,
                Qt::QueuedConnection);
    }
    return *m_coordinator;
}

GlobalHotKeys& AppDelegate::hotKeys()
{
    if (!m_hotKeys)
        m_hotKeys = std::make_unique<GlobalHotKeys>([this](HotKeyAction action) { perform(action); },
                                                    m_parts.hotKeyGrabber ? m_parts.hotKeyGrabber()
                                                                          : GlobalHotKeys::desktopGrabber());
    return *m_hotKeys;
}

void AppDelegate::openEditor(const QUuid& sessionID)
{
    if (const auto open = m_editors.find(sessionID); open != m_editors.end()) {
        open->second->show();
        return;
    }
    // The library lists summaries: the editor gets the whole guide, as stored now.
    CaptureSession session;
    try {
        session = store().load(sessionID);
    } catch (const std::exception&) {
        // Gone or unreadable since it was listed: the library shows what is left.
        library().reload();
        return;
    }
    openEditor(session);
}

void AppDelegate::openEditorOnceStarted(const CaptureSession& session)
{
    if (library().isLoaded() && m_editorsAfterStart.isEmpty()) {
        openEditor(session);
        return;
    }
    // In the order of their imports, each as stored by then, once the library is loaded.
    m_editorsAfterStart.append(session.id);
    if (m_editorsAfterStart.size() == 1)
        openEditorsAfterStart();
}

void AppDelegate::openEditorsAfterStart()
{
    // The newest guides show before the start's upgrade has ended; only the whole reading ends it.
    if (!library().isLoaded()) {
        connect(&library(), &LibraryModel::sessionsChanged, this, &AppDelegate::openEditorsAfterStart,
                static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    for (const QUuid& sessionID : std::exchange(m_editorsAfterStart, {})) {
        if (m_termination == Termination::none)
            openEditor(sessionID);
    }
}

void AppDelegate::openEditor(const CaptureSession& session)
{
    if (const auto open = m_editors.find(session.id); open != m_editors.end()) {
        open->second->show();
        return;
    }
    if (!m_parts.editorWindow)
        return;
    const QPointer<AppDelegate> self(this);
    std::unique_ptr<EditorWindow> editor = m_parts.editorWindow(*this, session, [self](const QUuid& sessionID) {
        if (!self)
            return;
        // Dropping the editor destroys this function and the identifier it was given: locals only after.
        AppDelegate* const delegate = self.data();
        delegate->m_editors.erase(QUuid(sessionID));
        // What the editor saved shows in the library.
        if (delegate->m_library)
            delegate->m_library->reloadInBackground();
    });
    EditorWindow& shown = *editor;
    m_editors[session.id] = std::move(editor);
    if (const auto textPass = m_textPasses.constFind(session.id); textPass != m_textPasses.constEnd())
        shown.setTextPassProgress(*textPass);
    shown.show();
}

QSet<QUuid> AppDelegate::busySessionIDs()
{
    QSet<QUuid> busy;
    for (const auto& [sessionID, editor] : m_editors)
        busy.insert(sessionID);
    for (const QUuid& sessionID : m_editorsAfterStart)
        busy.insert(sessionID);
    if (const std::optional<CaptureSession>& session = coordinator().session())
        busy.insert(session->id);
    for (auto enriched = m_enrichments.keyBegin(); enriched != m_enrichments.keyEnd(); ++enriched)
        busy.insert(*enriched);
    return busy;
}

std::optional<CloudIntelligenceConfiguration> AppDelegate::configuredCloudModel() const
{
    if (m_settings.intelligenceProvider() != IntelligenceProvider::openAICompatible)
        return std::nullopt;
    if (m_settings.intelligenceModel().trimmed().isEmpty())
        return std::nullopt;
    const QString endpointText = m_settings.intelligenceEndpoint();
    const QUrl endpoint(endpointText, QUrl::StrictMode);
    if (endpointText.isEmpty() || !endpoint.isValid())
        return std::nullopt;
    return CloudIntelligenceConfiguration{.endpoint = endpoint,
                                          .model = m_settings.intelligenceModel(),
                                          .allowsVisualAnalysis = m_settings.allowsCloudVisualAnalysis()};
}

std::optional<CloudIntelligenceConfiguration> AppDelegate::cloudIntelligenceConfiguration() const
{
    std::optional<CloudIntelligenceConfiguration> configuration = configuredCloudModel();
    // None until the key has been read; white space alone counts as a key.
    if (!configuration || !m_settings.isIntelligenceAPIKeyKnown() || m_settings.intelligenceAPIKey().isEmpty())
        return std::nullopt;
    configuration->apiKey = m_settings.intelligenceAPIKey();
    return configuration;
}

bool AppDelegate::isCloudKeyUnread() const
{
    return !m_settings.isIntelligenceAPIKeyKnown() && configuredCloudModel().has_value();
}

void AppDelegate::whenCloudKeyKnown(std::function<void()> then)
{
    // Never at the start and never by itself: a locked keyring first asks for its password, in a
    // window over whatever is in front, which only an action of the user's may bring.
    if (!isCloudKeyUnread()) {
        then();
        return;
    }
    m_settings.whenIntelligenceAPIKeyKnown(this, std::move(then));
}

void AppDelegate::showSettings()
{
    if (SettingsWindow* window = settingsWindow())
        window->show();
}

void AppDelegate::bringForward()
{
    if (m_onboarding && m_onboarding->bringForward())
        return;
    windowController().show();
}

void AppDelegate::reopenWizard()
{
    onboarding().show(OnboardingPage::permissions);
}

void AppDelegate::onboardingFinished()
{
    windowController().show();
}

void AppDelegate::showAbout()
{
    m_aboutWindow->show();
}

void AppDelegate::checkForUpdates()
{
    m_updates->checkForUpdates();
}

void AppDelegate::sendFeedback()
{
    FeedbackSupport::openComposer();
}

void AppDelegate::applicationDidFinishLaunching()
{
    // The windows take the desktop's light or dark look, and follow it when it changes.
    QVTheme::shared().install();
    beginLaunchDiagnostics();
    // Cleans and upgrades the stored guides, then reads the library, all in the background.
    library();
    resumeInterruptedEnrichments();
    if (m_crashDiagnosticsCollector)
        m_crashDiagnosticsCollector->start();
    if (m_parts.setUpMainMenu)
        m_parts.setUpMainMenu(*this);
    if (m_settings.hasCompletedOnboarding())
        windowController().show();
    else
        onboarding().show(OnboardingPage::welcome);
    // After the first window is on the screen: the tray asks the desktop's bus and waits for its
    // answers, which a busy desktop gives late.
    setStatusItemVisible(m_settings.showsMenuBarItem());
    // Its present state first: the engine is idle now, which ends the launching phase.
    trackCaptureState(coordinator().state());
    connect(&coordinator(), &CaptureCoordinator::stateChanged, this, [this] {
        trackCaptureState(coordinator().state());
        syncHUD(coordinator().state());
    });
    connect(&m_settings, &AppSettings::showsMenuBarItemChanged, this, &AppDelegate::setStatusItemVisible);
    setHotKeysEnabled(m_settings.usesGlobalHotKeys());
    connect(&m_settings, &AppSettings::usesGlobalHotKeysChanged, this, &AppDelegate::setHotKeysEnabled);
    // Changed bindings take effect at once while the hot keys are on, without the conflict alert.
    connect(&m_settings, &AppSettings::hotKeyBindingsChanged, this, [this](const HotKeyBindings& bindings) {
        if (m_settings.usesGlobalHotKeys())
            hotKeys().reinstall(completedWithDefaults(bindings));
    });
}

void AppDelegate::trackCaptureState(CaptureCoordinator::State state)
{
    if (m_trackedState == state)
        return; // the engine announces every assignment, also of the same state
    m_trackedState = state;
    const std::optional<CaptureSession>& session = coordinator().session();
    const std::optional<QUuid> sessionID = session ? std::optional(session->id) : std::nullopt;
    switch (state) {
    case CaptureCoordinator::State::idle:
        m_launchIncidentTracker.update(LaunchPhase::idle, std::nullopt);
        break;
    case CaptureCoordinator::State::capturing:
        m_launchIncidentTracker.update(LaunchPhase::capturing, sessionID);
        break;
    case CaptureCoordinator::State::paused:
        m_launchIncidentTracker.update(LaunchPhase::paused, sessionID);
        break;
    case CaptureCoordinator::State::finishing:
        m_launchIncidentTracker.update(LaunchPhase::finalizing, sessionID);
        break;
    }
}

void AppDelegate::beginLaunchDiagnostics()
{
    const auto orUnknown = [](const QString& text) { return text.isEmpty() ? QStringLiteral("unknown") : text; };
    try {
        const std::optional<UnexpectedTerminationReport> previous = m_launchIncidentTracker.beginLaunch(
            orUnknown(ProgramIdentity::version()), orUnknown(ProgramIdentity::build()),
            ProgramIdentity::operatingSystem());
        if (previous)
            logActivity(IntelligenceLogLevel::warning, QStringLiteral("recovery"),
                        QStringLiteral("Previous launch ended unexpectedly during ")
                            + toString(previous->previousLaunch.phase));
    } catch (const std::exception& error) {
        logActivity(IntelligenceLogLevel::error, QStringLiteral("recovery"),
                    QStringLiteral("Could not initialize launch diagnostics: ") + QString::fromUtf8(error.what()));
    }
}

void AppDelegate::setStatusItemVisible(bool visible)
{
    if (m_parts.setStatusItemVisible)
        m_parts.setStatusItemVisible(*this, visible);
}

bool AppDelegate::terminate()
{
    if (m_termination != Termination::none)
        return true;
    switch (applicationShouldTerminate()) {
    case TerminationReply::cancel:
        return false;
    case TerminationReply::terminateNow:
        completeTermination();
        break;
    case TerminationReply::terminateLater:
        m_termination = Termination::pending;
        break;
    }
    return true;
}

AppDelegate::TerminationReply AppDelegate::applicationShouldTerminate()
{
    for (auto& [sessionID, editor] : m_editors) {
        if (!editor->prepareForApplicationTermination())
            return TerminationReply::cancel; // later editors are not asked
    }
    if (m_finishCaptureTask) {
        terminateOnceFinished(*m_finishCaptureTask);
        return TerminationReply::terminateLater;
    }
    if (coordinator().state() == CaptureCoordinator::State::idle)
        return TerminationReply::terminateNow;
    // Not the user's finish: no editor opens and no background work starts for this capture.
    terminateOnceFinished(QFuture<void>(coordinator().finish()));
    return TerminationReply::terminateLater;
}

void AppDelegate::terminateOnceFinished(const QFuture<void>& work)
{
    // However the work ended, cancelled included.
    whenFinished(work, this, [this](const QFuture<void>&) { completeTermination(); });
}

void AppDelegate::completeTermination()
{
    // The library's file work stops first and removes what it had made; the quit goes on once it
    // has.
    if (m_library && !m_library->fileWork().isIdle()) {
        m_termination = Termination::pending;
        connect(&m_library->fileWork(), &FileWorkQueue::becameIdle, this, &AppDelegate::completeTermination,
                Qt::SingleShotConnection);
        m_library->fileWork().stopAll();
        return;
    }
    m_termination = Termination::granted;
    applicationWillTerminate();
    Q_EMIT readyToQuit();
}

void AppDelegate::applicationWillTerminate()
{
    m_launchIncidentTracker.update(LaunchPhase::terminating, std::nullopt);
    m_launchIncidentTracker.finishLaunch();
    if (m_crashDiagnosticsCollector)
        m_crashDiagnosticsCollector->stop();
    // A keyring that asks for its password holds the end up only briefly.
    m_settings.waitForKeyChanges(std::chrono::seconds(2));
}

} // namespace qv
