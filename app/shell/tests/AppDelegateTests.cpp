#include "shell/AppDelegate.h"
#include "AppSettings.h"
#include "PreferenceStore.h"
#include "QVButton.h"
#include "QVEmptyState.h"
#include "library/LibraryModel.h"
#include "QVTheme.h"
#include "QVLocalized.h"
#include "CaptureSession.h"
#include "IntelligenceDiagnostics.h"
#include "Json.h"
#include "SessionMigrator.h"
#include "Gallery.h"
#include "FileOpenCounter.h"
#include "TestEnvironment.h"
#include "UuidText.h"
#include "editor/EditorModel.h"
#include "editor/tests/EditorTestSupport.h"
#include "editorwindow/EditorMainWindow.h"
#include "editorwindow/EditorWindowController.h"
#include "library/LibraryWindowController.h"
#include "library/tests/FakePackagePanels.h"
#include "shell/CaptureSheet.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QMessageBox>
#include <QPromise>
#include <QScopeGuard>
#include <QAbstractButton>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

using namespace qv;

namespace {

using Events = std::vector<QString>;

QString markerPath()
{
    return LaunchIncidentTracker::defaultRoot() + QStringLiteral("/active-launch.json");
}

struct FakeCollector final : CrashDiagnosticsCollecting {
    explicit FakeCollector(Events& events, std::function<QString()> whatItSees)
        : events(events), whatItSees(std::move(whatItSees)) {}
    void start() override { events.push_back("collector started " + whatItSees()); }
    void stop() override { events.push_back(QStringLiteral("collector stopped")); }
    Events& events;
    std::function<QString()> whatItSees;
};

struct FakeWindow final : LibraryWindow, OnboardingWindow, SettingsWindow {
    FakeWindow(Events& events, QString name) : events(events), name(std::move(name)) {}
    void show() override { events.push_back(name); }
    void presentCaptureSheet() override { events.push_back(name + " capture sheet"); }
    void show(OnboardingPage page) override
    {
        isOpen = true;
        events.push_back(name + (page == OnboardingPage::welcome ? " at welcome" : " at permissions"));
    }
    bool bringForward() override
    {
        if (isOpen)
            events.push_back(name + " forward");
        return isOpen;
    }
    Events& events;
    QString name;
    bool isOpen = false;
};

// Saves when asked, unless told its saves fail; then it comes forward, as the real editor does
// with its save-failure alert.
struct FakeEditor final : EditorWindow {
    bool prepareForApplicationTermination() override
    {
        ++asked;
        if (discarded || saved)
            return true;
        if (saveWorks) {
            saved = true;
            markerWhenSaved = QFile::exists(markerPath());
            return true;
        }
        show();
        return false;
    }
    void show() override { ++shown; }
    const CaptureSession& session() const override { return edited; }
    QWidget* editorWindow() const override { return nullptr; }
    void saveChanges() override {}
    void applyBackgroundEnrichment(const CaptureSession&, const CaptureSession&) override {}
    void setTextPassProgress(std::optional<TextPassProgress>) override {}

    CaptureSession edited;
    bool saved = false;
    bool saveWorks = true;
    bool discarded = false;
    bool markerWhenSaved = false;
    int asked = 0;
    int shown = 0;
};

// How often the delegate said the event loop may end.
class QuitCount {
public:
    explicit QuitCount(AppDelegate& delegate)
    {
        QObject::connect(&delegate, &AppDelegate::readyToQuit, [this] { ++m_count; });
    }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QFile::remove(markerPath());
        settings.setStorageRoot(library.path());
        settings.setHasCompletedOnboarding(true);
        settings.setShowsMenuBarItem(true);
        settings.setUsesGlobalHotKeys(false); // no key of the test desktop is grabbed
        logBefore = IntelligenceDiagnostics::shared().entries().size();
    }
    void TearDown() override { QFile::remove(markerPath()); }

    AppDelegate::Parts fakeParts()
    {
        AppDelegate::Parts parts;
        parts.crashDiagnosticsCollector = [this] {
            return std::make_unique<FakeCollector>(events, [] {
                return QStringLiteral("%1, with marker %2")
                    .arg(QVTheme::shared().appearance() == QVAppearance::dark ? "dark" : "light")
                    .arg(QFile::exists(markerPath()));
            });
        };
        parts.setUpMainMenu = [this](AppDelegate&) { events.push_back(QStringLiteral("main menu")); };
        parts.setStatusItemVisible = [this](AppDelegate&, bool visible) {
            events.push_back(visible ? QStringLiteral("status item shown") : QStringLiteral("status item hidden"));
        };
        parts.libraryWindow = [this](AppDelegate&) { return std::make_unique<FakeWindow>(events, "library"); };
        parts.onboarding = [this](AppDelegate&) { return std::make_unique<FakeWindow>(events, "wizard"); };
        parts.settingsWindow = [this](AppDelegate&) { return std::make_unique<FakeWindow>(events, "settings"); };
        return parts;
    }

    QString manifestPath(const QUuid& id) const { return library.filePath(uuidText(id) + "/session.json"); }

    void writeManifest(const QUuid& id, const QByteArray& bytes) const
    {
        QDir().mkpath(library.filePath(uuidText(id)));
        test::writeAll(manifestPath(id), bytes);
    }

    // A manifest of the first format, as an older version of the program left it.
    void storeOldSession(const QUuid& id) const
    {
        CaptureSession session;
        session.id = id;
        session.createdAt = session.updatedAt = QDateTime(QDate(2025, 11, 3), QTime(9, 30), Qt::UTC);
        QJsonObject manifest = session.toJson().toObject();
        manifest.remove("schemaVersion");
        writeManifest(id, json::toPrettyJson(manifest));
    }

    static QString markerPhase()
    {
        return QJsonDocument::fromJson(test::readAll(markerPath())).object().value("phase").toString();
    }

    // Log lines written since the test began, as "level operation: message".
    Events newLogLines() const
    {
        Events lines;
        const auto& entries = IntelligenceDiagnostics::shared().entries();
        for (auto entry = entries.begin() + qsizetype(logBefore); entry != entries.end(); ++entry)
            lines.push_back(toString(entry->level) + u' ' + entry->operation + QStringLiteral(": ") + entry->message);
        return lines;
    }

    FakeEditor& openEditor(AppDelegate& delegate, int number)
    {
        auto editor = std::make_unique<FakeEditor>();
        FakeEditor& kept = *editor;
        delegate.editors()[QUuid(QStringLiteral("00000000-0000-0000-0000-%1").arg(number, 12, 10, QChar(u'0')))] =
            std::move(editor);
        return kept;
    }

    static inline const QUuid kOldSession{QStringLiteral("6A1C2E10-7B3D-4F5E-9A0B-1C2D3E4F5A6B")};
    QTemporaryDir library{test::isolatedHome() + QStringLiteral("/library-XXXXXX")};
    PreferenceStore preferences{QStringLiteral("app.quillora.mac"), library.filePath(QStringLiteral(".preferences"))};
    AppSettings settings{preferences}; // the API key in memory, never in a keyring
    std::size_t logBefore = 0;
    Events events;
};

} // namespace

TEST_F(AppDelegateTest, LaunchRunsItsStepsInOrderAndLogsTheLastCrashAndTheMigration)
{
    // The previous run died during a capture.
    LaunchIncidentTracker previous;
    previous.beginLaunch("0.0.9", "7", "test system");
    previous.update(LaunchPhase::capturing, kOldSession);
    storeOldSession(kOldSession);
    // The work folder of a package import that was killed.
    const QString abandonedImport = library.filePath(".import-extracted-" + uuidText(QUuid::createUuid()));
    QDir().mkpath(abandonedImport + "/media");

    AppDelegate delegate(fakeParts(), settings);
    EXPECT_TRUE(events.empty()) << "construction only holds things";
    delegate.applicationDidFinishLaunching();

    // The look is the desktop's, which states no preference here: light, as on GNOME and KDE. The
    // window shows before the tray is asked for the status item.
    EXPECT_EQ(events, (Events{"collector started light, with marker 1", "main menu", "library", "status item shown"}));
    EXPECT_FALSE(QVTheme::shared().forcedAppearance());
    ASSERT_EQ(previous.reports().size(), 1u);
    EXPECT_EQ(markerPhase(), "idle") << "the idle capture engine ends the launching phase";
    // The stored guides are cleaned and upgraded in the background, before the library lists them.
    ASSERT_TRUE(test::waitUntil([&] { return delegate.library().isLoaded(); }));
    EXPECT_EQ(newLogLines(), (Events{"warning recovery: Previous launch ended unexpectedly during capturing",
                                     "success migration: Migrated 1, restored 0, future 0, failed 0"}));
    EXPECT_EQ(SessionMigrator::schemaVersion(test::readAll(manifestPath(kOldSession))), 2);
    ASSERT_EQ(delegate.library().sessions().size(), 1u);
    EXPECT_EQ(delegate.library().sessions().front().id, kOldSession);
    EXPECT_FALSE(QFileInfo::exists(abandonedImport));

    // Afterwards the status item follows the setting.
    settings.setShowsMenuBarItem(false);
    EXPECT_EQ(events.back(), "status item hidden");
}

TEST_F(AppDelegateTest, AFirstLaunchOpensTheWizardAndItsEndOpensTheLibrary)
{
    settings.setHasCompletedOnboarding(false);
    settings.setShowsMenuBarItem(false);
    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(events, (Events{"collector started light, with marker 1", "main menu", "wizard at welcome",
                              "status item hidden"}));
    ASSERT_TRUE(test::waitUntil([&] { return delegate.library().isLoaded(); }));
    EXPECT_EQ(newLogLines(), Events{}) << "a clean previous end and nothing to migrate log nothing";

    // A second start while the wizard is open brings the wizard forward, not the library.
    events.clear();
    delegate.bringForward();
    EXPECT_EQ(events, (Events{"wizard forward"}));

    events.clear();
    delegate.onboardingFinished();
    delegate.reopenWizard();
    delegate.showSettings();
    EXPECT_EQ(events, (Events{"library", "wizard at permissions", "settings"}));
}

TEST_F(AppDelegateTest, ASecondStartAfterTheWizardBringsTheLibraryForward)
{
    settings.setHasCompletedOnboarding(true);
    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    events.clear();
    delegate.bringForward();
    EXPECT_EQ(events, (Events{"library"}));
}

TEST_F(AppDelegateTest, TheStartReadsEachCurrentGuideOnce)
{
    QStringList folders;
    for (int number = 0; number < 3; ++number) {
        CaptureSession session;
        session.id = QUuid::createUuid();
        session.createdAt = session.updatedAt = QDateTime(QDate(2026, 1, 5), QTime(9, number), Qt::UTC);
        writeManifest(session.id, SessionStore::encode(session));
        folders.push_back(library.filePath(uuidText(session.id)));
    }
    storeOldSession(kOldSession);
    test::FileOpenCounter counter(folders, QStringLiteral("session.json"));
    ASSERT_TRUE(counter.isWatching());

    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.library().isLoaded(); }));
    EXPECT_EQ(delegate.library().sessions().size(), 4u);
    EXPECT_EQ(newLogLines(), Events{"success migration: Migrated 1, restored 0, future 0, failed 0"});
    QHash<QString, int> once;
    for (const QString& folder : folders)
        once.insert(folder, 1);
    EXPECT_EQ(counter.opens(), once) << "the listing's reading serves the upgrade's version check";
}

// A capture killed while a step's password fields were not known: at the next start the step's
// picture waits for the author's review, whole, as after a capture that ended; a finished guide's
// step is left to the work after its capture.
TEST_F(AppDelegateTest, AKilledCapturesStepWhosePasswordFieldsAreNotKnownWaitsForReviewAtTheNextStart)
{
    const auto guide = [](bool finished) {
        CaptureSession session;
        session.id = QUuid::createUuid();
        session.isFinished = finished;
        session.createdAt = session.updatedAt = QDateTime(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
        CaptureStep step;
        step.id = QUuid::createUuid();
        step.capturedAt = session.createdAt;
        step.screenshotFile = QStringLiteral("step-0001.png");
        step.displayFrame = QRectF(0, 0, 400, 300);
        step.scaleFactor = 2;
        step.isSecureFieldSearchUnfinished = true;
        session.steps.push_back(step);
        return session;
    };
    const CaptureSession draft = guide(false);
    const CaptureSession finished = guide(true);
    writeManifest(draft.id, SessionStore::encode(draft));
    writeManifest(finished.id, SessionStore::encode(finished));

    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(test::waitUntil(
        [&] { return !delegate.store().load(draft.id).steps.at(0).isSecureFieldSearchUnfinished; }));
    const CaptureStep settled = delegate.store().load(draft.id).steps.at(0);
    const std::vector<Annotation> review = settled.pendingPrivacyRedactions();
    ASSERT_EQ(review.size(), 1u);
    EXPECT_EQ(review.front().frame(), QRectF(0, 0, 800, 600));
    EXPECT_TRUE(delegate.store().load(finished.id).steps.at(0).isSecureFieldSearchUnfinished);
}

TEST_F(AppDelegateTest, AMigrationThatFailsIsLoggedAsAWarning)
{
    storeOldSession(kOldSession);
    writeManifest(QUuid::createUuid(), "not a manifest");
    // A capture begun at launch makes its folder before the manifest: not a failed guide.
    QDir().mkpath(library.filePath(uuidText(QUuid::createUuid())));
    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.library().isLoaded(); }));
    EXPECT_EQ(newLogLines(), Events{"warning migration: Migrated 1, restored 0, future 0, failed 1"});
}

TEST_F(AppDelegateTest, AQuitSavesTheOpenEditorsFirstThenEndsTheLaunchInOrder)
{
    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    FakeEditor& first = openEditor(delegate, 1);
    FakeEditor& second = openEditor(delegate, 2);
    const QuitCount ready(delegate);
    ASSERT_TRUE(QFile::exists(markerPath()));

    delegate.terminate();
    EXPECT_TRUE(first.saved && second.saved);
    EXPECT_TRUE(first.markerWhenSaved && second.markerWhenSaved) << "saved before the launch was ended";
    EXPECT_EQ(ready.count(), 1);
    EXPECT_FALSE(QFile::exists(markerPath()));
    EXPECT_EQ(events.back(), "collector stopped");
    EXPECT_FALSE(LaunchIncidentTracker().beginLaunch("0.1.0", "1", "test")) << "the next launch finds no unexpected end";
}

TEST_F(AppDelegateTest, AQuitSavesTheChangesOfARealEditor)
{
    AppDelegate::Parts parts = fakeParts();
    parts.editorWindow = AppDelegate::Parts::standard().editorWindow;
    AppDelegate delegate(parts, settings);
    delegate.applicationDidFinishLaunching();
    const CaptureSession session = test::sessionWith({test::clickStep("Open the menu"), test::clickStep("Choose Print")});
    delegate.store().create(session);
    delegate.openEditor(session);
    auto& editor = dynamic_cast<EditorWindowController&>(*delegate.editors().at(session.id));
    editor.model().toggleSkip(session.steps[1].id);
    ASSERT_FALSE(editor.model().isSaved());
    const QuitCount ready(delegate);

    delegate.terminate();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_TRUE(delegate.store().load(session.id).steps[1].isSkipped);
    EXPECT_FALSE(QFile::exists(markerPath()));
}

TEST_F(AppDelegateTest, AnEditorThatCannotSaveCancelsTheQuitUntilItsAuthorDiscards)
{
    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    FakeEditor& failing = openEditor(delegate, 1);
    FakeEditor& later = openEditor(delegate, 2);
    failing.saveWorks = false;
    const QuitCount ready(delegate);

    EXPECT_EQ(delegate.applicationShouldTerminate(), AppDelegate::TerminationReply::cancel);
    delegate.terminate();
    EXPECT_EQ(failing.shown, 2);
    EXPECT_EQ(later.asked, 0) << "editors after the first that cannot be left are not asked";
    EXPECT_EQ(ready.count(), 0);
    EXPECT_TRUE(QFile::exists(markerPath()));

    failing.discarded = true; // the author's choice in the save-failure alert, which asks again
    delegate.terminate();
    EXPECT_FALSE(failing.saved);
    EXPECT_TRUE(later.saved);
    EXPECT_EQ(ready.count(), 1);
}

TEST_F(AppDelegateTest, AnOpenedSessionGetsOneEditorUntilItsWindowCloses)
{
    AppDelegate::Parts parts = fakeParts();
    std::vector<std::function<void(const QUuid&)>> closeActions;
    parts.editorWindow = [&](AppDelegate&, const CaptureSession& session, std::function<void(const QUuid&)> onClose) {
        events.push_back("editor of " + session.name);
        closeActions.push_back(std::move(onClose));
        return std::make_unique<FakeEditor>();
    };
    AppDelegate delegate(parts, settings);
    CaptureSession session;
    session.id = QUuid::createUuid();
    session.name = QStringLiteral("Publish a note");
    session.createdAt = session.updatedAt = QDateTime(QDate(2026, 3, 2), QTime(10, 0), Qt::UTC);
    delegate.openEditor(session);
    delegate.openEditor(session); // brought forward, not made again
    ASSERT_EQ(delegate.editors().size(), 1u);
    EXPECT_EQ(events, (Events{"editor of Publish a note"}));
    EXPECT_EQ(static_cast<FakeEditor&>(*delegate.editors().at(session.id)).shown, 2);
    EXPECT_TRUE(delegate.busySessionIDs().contains(session.id));

    // What the editor saved shows in the library once its window has closed.
    EXPECT_TRUE(delegate.library().sessions().empty());
    delegate.store().create(session);
    closeActions.front()(session.id);
    EXPECT_TRUE(delegate.editors().empty());
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.library().sessions().size() == 1; }, 10000));
    delegate.openEditor(session);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AppDelegateTest, AQuitWhileTheUserFinishesACaptureWaitsForThatFinish)
{
    AppDelegate delegate(fakeParts(), settings);
    delegate.applicationDidFinishLaunching();
    FakeEditor& editor = openEditor(delegate, 7);
    QPromise<void> finishing;
    finishing.start();
    delegate.finishCaptureTask() = finishing.future();
    const QuitCount ready(delegate);

    delegate.terminate();
    delegate.terminate(); // a second request while the first waits changes nothing
    EXPECT_EQ(editor.asked, 1) << "editors are saved before the wait";
    EXPECT_EQ(ready.count(), 0);
    EXPECT_TRUE(QFile::exists(markerPath())) << "the finished session is not saved yet";
    finishing.finish();
    EXPECT_TRUE(test::waitUntil([&] { return ready.count() == 1; }));
    EXPECT_FALSE(QFile::exists(markerPath()));
    EXPECT_EQ(delegate.busySessionIDs(), QSet<QUuid>{QUuid(QStringLiteral("00000000-0000-0000-0000-000000000007"))});
}

TEST_F(AppDelegateTest, TheCloudModelIsUsedOnlyWhenItsSettingsAreComplete)
{
    AppDelegate delegate(fakeParts(), settings);
    settings.setIntelligenceProvider(IntelligenceProvider::openAICompatible);
    settings.setIntelligenceEndpoint(QStringLiteral("https://models.example/v1"));
    settings.setIntelligenceModel(QStringLiteral(" planner-7 "));
    settings.setIntelligenceAPIKey(QStringLiteral("sk-test"));
    settings.setAllowsCloudVisualAnalysis(true);
    const std::optional<CloudIntelligenceConfiguration> complete = delegate.cloudIntelligenceConfiguration();
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->endpoint, QUrl("https://models.example/v1"));
    EXPECT_EQ(complete->model, " planner-7 ") << "kept as stored";
    EXPECT_EQ(complete->apiKey, "sk-test");
    EXPECT_TRUE(complete->allowsVisualAnalysis);

    const std::vector<std::function<void()>> incomplete{
        [&] { settings.setIntelligenceModel(QStringLiteral("  \n")); },
        [&] { settings.setIntelligenceEndpoint(QStringLiteral("https://models example/v1")); },
        [&] { settings.setIntelligenceEndpoint(QString()); },
        [&] { settings.removeIntelligenceAPIKey(); },
        [&] { settings.setIntelligenceProvider(IntelligenceProvider::local); },
    };
    for (std::size_t index = 0; index < incomplete.size(); ++index) {
        settings.setIntelligenceProvider(IntelligenceProvider::openAICompatible);
        settings.setIntelligenceEndpoint(QStringLiteral("https://models.example/v1"));
        settings.setIntelligenceModel(QStringLiteral("planner-7"));
        settings.setIntelligenceAPIKey(QStringLiteral("sk-test"));
        incomplete[index]();
        ASSERT_TRUE(test::waitUntil([&] { return !settings.isKeyringBusy(); }));
        EXPECT_FALSE(delegate.cloudIntelligenceConfiguration()) << index;
    }
    settings.setIntelligenceProvider(IntelligenceProvider::local);
}

TEST_F(AppDelegateTest, TheKeyringIsAskedForTheApiKeyOnlyByWhatIsAboutToUseTheCloudModel)
{
    // A keyring that answers only when the test lets it, as a locked one waits for its password.
    auto reads = std::make_shared<std::atomic<int>>(0);
    auto unlocked = std::make_shared<std::promise<void>>();
    IntelligenceCredentialAccess access = IntelligenceCredentialAccess::isolated();
    access.read = [reads, answer = unlocked->get_future().share()] {
        ++*reads;
        answer.wait();
        return QStringLiteral("sk-kept");
    };
    const auto unlock = qScopeGuard([&] { unlocked->set_value(); });
    AppSettings keyed(preferences, std::nullopt, access);
    // Someone who plans with the cloud model.
    keyed.setIntelligenceProvider(IntelligenceProvider::openAICompatible);
    keyed.setIntelligenceEndpoint(QStringLiteral("https://models.example/v1"));
    keyed.setIntelligenceModel(QStringLiteral("planner-7"));
    AppDelegate delegate(fakeParts(), keyed);
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(std::ranges::count(events, QStringLiteral("library")), 1);
    keyed.setIntelligenceProvider(IntelligenceProvider::openAICompatible);
    // Asking what the cloud model is reads nothing: until the key came, planning stays on the device.
    EXPECT_FALSE(delegate.cloudIntelligenceConfiguration());
    QCoreApplication::processEvents();
    EXPECT_EQ(reads->load(), 0) << "neither the start, the choice of the provider nor a plan asks the keyring";
    EXPECT_TRUE(delegate.isCloudKeyUnread());

    // What is about to use the model waits for the key, and the keyring is asked once.
    QSignalSpy changed(&delegate, &AppDelegate::cloudIntelligenceChanged);
    int ready = 0;
    delegate.whenCloudKeyKnown([&] { ++ready; });
    delegate.whenCloudKeyKnown([&] { ++ready; });
    ASSERT_TRUE(test::waitUntil([&] { return reads->load() == 1; }));
    EXPECT_EQ(ready, 0);
    unlocked->set_value();
    unlocked = std::make_shared<std::promise<void>>(); // for the guard
    ASSERT_TRUE(test::waitUntil([&] { return ready == 2; }));
    EXPECT_GE(changed.count(), 1) << "whatever shows local or cloud hears of the key";
    ASSERT_TRUE(delegate.cloudIntelligenceConfiguration());
    EXPECT_EQ(delegate.cloudIntelligenceConfiguration()->apiKey, "sk-kept");
    EXPECT_FALSE(delegate.isCloudKeyUnread());
    delegate.whenCloudKeyKnown([&] { ++ready; });
    EXPECT_EQ(ready, 3) << "known: at once";
    EXPECT_EQ(reads->load(), 1) << "asked once";
}

TEST_F(AppDelegateTest, ThisBuildOpensTheLibraryWindowWhoseCloseQuits)
{
    // Past the first-run wizard, a start opens the library.
    settings.setHasCompletedOnboarding(true);
    AppDelegate delegate(AppDelegate::Parts::standard(), settings);
    const QuitCount ready(delegate);
    delegate.applicationDidFinishLaunching();
    QWidget* window = delegate.windowController().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->objectName(), "library.window");
    EXPECT_EQ(window->windowTitle(), "Quillora");

    // A guide the library opens gets its editor: here the example guide of the empty library, offered
    // once the library has been read.
    QVEmptyState* empty = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        empty = window->findChild<QVEmptyState*>();
        return empty && empty->secondaryButton();
    }));
    QTest::mouseClick(empty->secondaryButton(), Qt::LeftButton);
    ASSERT_EQ(delegate.editors().size(), 1u);
    EXPECT_EQ(delegate.editors().begin()->first, delegate.library().sessions().front().id);

    window->close();
    EXPECT_EQ(ready.count(), 1);
    EXPECT_FALSE(QFile::exists(markerPath()));
}

TEST_F(AppDelegateTest, AQuitAnEditorCallsOffKeepsTheLibraryWindowOpen)
{
    AppDelegate delegate(AppDelegate::Parts::standard(), settings);
    const QuitCount ready(delegate);
    delegate.applicationDidFinishLaunching();
    QWidget* library = delegate.windowController().window();
    ASSERT_NE(library, nullptr);
    CaptureSession session = test::sessionWith({test::clickStep("Open the menu"), test::clickStep("Choose Print")});
    delegate.store().create(session);
    session.schemaVersion = 3; // newer than this program writes: the editor cannot save it
    delegate.openEditor(session);
    auto& editor = dynamic_cast<EditorWindowController&>(*delegate.editors().at(session.id));
    editor.model().toggleSkip(session.steps[0].id);

    // Closing the library asks for the quit; the editor's alert calls it off and the author cancels.
    const auto alert = [&] { return editor.window()->findChild<QMessageBox*>(); };
    const auto press = [&](const QString& key) {
        for (QAbstractButton* button : alert()->buttons()) {
            if (button->text() == QVLocalized(key))
                button->click();
        }
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        EXPECT_FALSE(library->close()) << attempt;
        EXPECT_TRUE(library->isVisible()) << "the program is never left running without a window";
        ASSERT_TRUE(test::waitUntil([&] { return alert() && alert()->isVisible(); }));
        press(attempt == 0 ? QStringLiteral("common.cancel") : QStringLiteral("editor.saveFailed.discard"));
    }
    EXPECT_TRUE(test::waitUntil([&] { return ready.count() == 1; })) << "discarding asks for the quit again";
    EXPECT_TRUE(test::waitUntil([&] { return delegate.editors().empty(); }));
    EXPECT_FALSE(QFile::exists(markerPath()));
}

TEST_F(AppDelegateTest, TheLibrarysNewCaptureOpensTheCaptureSheetOverItsWindow)
{
    AppDelegate delegate(AppDelegate::Parts::standard(), settings);
    delegate.applicationDidFinishLaunching();
    auto& library = dynamic_cast<LibraryWindowController&>(delegate.windowController());
    library.presentCaptureSheet();
    auto* sheet = qobject_cast<CaptureSheet*>(library.captureSheet());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->parentWidget(), library.window());
    EXPECT_EQ(sheet->findChild<QComboBox*>("countdownPicker")->currentData().toInt(), 3)
        << "fresh options from the settings";

    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(test::waitUntil([&] { return library.captureSheet() == nullptr; }));
}

TEST_F(AppDelegateTest, PackageExportsSaveTheOpenEditorFirstAndAnImportedGuideOpens)
{
    test::FakePackagePanels panels;
    AppDelegate::Parts parts = fakeParts();
    parts.editorWindow = AppDelegate::Parts::standard().editorWindow;
    parts.projectPackagePanels = [&] { return panels.panels(); };
    AppDelegate delegate(parts, settings);
    const CaptureSession listed = test::sessionWith({test::clickStep("Open the menu"), test::clickStep("Choose Print")});
    delegate.store().create(listed);
    panels.answer = library.filePath(QStringLiteral("guide.quillora"));

    // The export command needs an editor as the active window.
    delegate.exportProjectPackage();
    EXPECT_TRUE(panels.requests.empty());

    delegate.openEditor(listed);
    auto& editor = dynamic_cast<EditorWindowController&>(*delegate.editors().at(listed.id));
    ASSERT_TRUE(test::waitUntil([&] { return delegate.activeEditor() == &editor; }));
    editor.model().toggleSkip(listed.steps[1].id);
    delegate.exportProjectPackage();
    ASSERT_EQ(panels.requests.size(), 1u);
    EXPECT_EQ(panels.dialogWindows[0].data(), static_cast<QWidget*>(editor.window()));
    EXPECT_TRUE(editor.model().isSaved());

    // The library's export of its older copy writes the editor's newest work as well.
    editor.model().toggleSkip(listed.steps[0].id);
    delegate.exportProjectPackage(SessionSummary::of(listed));
    ASSERT_TRUE(test::waitUntil([&] { return delegate.library().fileWork().isIdle(); }));
    EXPECT_TRUE(panels.alerts.empty());
    EXPECT_EQ(panels.revealed.size(), 2);

    // Read back into the library, the guide is listed and opens in an editor of its own.
    delegate.importProjectPackage();
    ASSERT_TRUE(test::waitUntil([&] { return delegate.library().sessions().size() == 2; }));
    ASSERT_EQ(delegate.editors().size(), 2u);
    const auto imported = std::find_if(delegate.editors().begin(), delegate.editors().end(),
                                       [&](const auto& entry) { return entry.first != listed.id; });
    const CaptureSession arrived = delegate.store().load(imported->first);
    EXPECT_TRUE(arrived.steps[0].isSkipped);
    EXPECT_TRUE(arrived.steps[1].isSkipped);
}

TEST_F(AppDelegateTest, TheMainMenuActsOnTheActiveEditorOnly)
{
    AppDelegate::Parts parts = fakeParts();
    parts.editorWindow = AppDelegate::Parts::standard().editorWindow;
    parts.libraryWindow = AppDelegate::Parts::standard().libraryWindow;
    parts.setUpMainMenu = AppDelegate::Parts::standard().setUpMainMenu;
    AppDelegate delegate(parts, settings);
    delegate.applicationDidFinishLaunching();
    const CaptureSession session = test::sessionWith({test::clickStep("Open the menu")});
    delegate.store().create(session);
    delegate.openEditor(session);
    auto& editor = dynamic_cast<EditorWindowController&>(*delegate.editors().at(session.id));
    QMainWindow* library = qobject_cast<QMainWindow*>(delegate.windowController().window());
    ASSERT_TRUE(library && editor.window());

    // Each main window has the menus, in order, with the tools keys alone.
    const auto menuTitles = [](QMainWindow* window) {
        QStringList titles;
        for (QAction* menu : window->menuBar()->actions())
            titles.append(menu->text());
        return titles;
    };
    const QStringList expected{"&Quillora",          QVLocalized("menu.capture"), QVLocalized("menu.file"),
                               QVLocalized("menu.edit"), QVLocalized("menu.tools"), QVLocalized("menu.window")};
    EXPECT_EQ(menuTitles(library), expected);
    EXPECT_EQ(menuTitles(editor.window()), expected);
    const auto item = [](QMainWindow* window, const QString& title) -> QAction* {
        for (QAction* menu : window->menuBar()->actions()) {
            for (QAction* action : menu->menu()->actions()) {
                if (action->text() == title)
                    return action;
            }
        }
        return nullptr;
    };
    ASSERT_NE(item(editor.window(), title(EditorTool::arrow)), nullptr);
    EXPECT_EQ(item(editor.window(), title(EditorTool::arrow))->shortcut(), QKeySequence(QStringLiteral("A")));
    EXPECT_EQ(item(editor.window(), QVLocalized("menu.redo"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+Z")));
    // Menus show their keys as the desktop writes them, and the application menu has no Hide command,
    // which Linux desktops do not have.
    EXPECT_EQ(item(editor.window(), QVLocalized("menu.redo"))->shortcut().toString(QKeySequence::NativeText),
              QStringLiteral("Ctrl+Shift+Z"));
    QStringList applicationItems;
    for (QAction* action : library->menuBar()->actions().constFirst()->menu()->actions()) {
        if (!action->isSeparator())
            applicationItems.append(action->text());
    }
    EXPECT_EQ(applicationItems, (QStringList{QVLocalized("menu.about"), QVLocalized("menu.checkForUpdates"),
                                             QVLocalized("menu.settings"), QVLocalized("menu.feedback"),
                                             QVLocalized("menu.quitApp")}));

    // With the library active, editor commands do nothing; with the editor active they act on it.
    QApplication::setActiveWindow(library);
    item(library, QVLocalized("menu.insertNote"))->trigger();
    item(library, title(EditorTool::arrow))->trigger();
    EXPECT_EQ(editor.model().session().steps.size(), 1u);
    EXPECT_EQ(editor.model().tool(), EditorTool::select);
    QApplication::setActiveWindow(editor.window());
    item(editor.window(), QVLocalized("menu.insertNote"))->trigger();
    item(editor.window(), title(EditorTool::arrow))->trigger();
    EXPECT_EQ(editor.model().session().steps.size(), 2u);
    EXPECT_EQ(editor.model().tool(), EditorTool::arrow);
    item(editor.window(), QVLocalized("menu.undo"))->trigger();
    EXPECT_EQ(editor.model().session().steps.size(), 1u);
}

TEST_F(AppDelegateTest, AGuideImportedBeforeTheStartEndedIsBusyUntilItsEditorOpensAndAQuitDropsIt)
{
    AppDelegate::Parts parts = fakeParts();
    Events opened;
    bool openedBeforeTheStartEnded = false;
    parts.editorWindow = [&](AppDelegate& delegate, const CaptureSession& session, std::function<void(const QUuid&)>) {
        opened.push_back(session.name);
        openedBeforeTheStartEnded = openedBeforeTheStartEnded || !delegate.library().isLoaded();
        return std::make_unique<FakeEditor>();
    };
    parts.projectPackagePanels = [] { return ProjectPackageController::Panels{}; };
    const QTemporaryDir outside;
    const QString package = outside.filePath(QStringLiteral("guide.quillora"));
    {
        const SessionStore elsewhere(outside.filePath(QStringLiteral("elsewhere")));
        const CaptureSession session = test::sessionWith({test::clickStep("Open the menu")});
        elsewhere.create(session);
        elsewhere.exportProjectPackage(session, package);
    }
    for (const bool quits : {false, true}) {
        // The start's reading of the library waits until the import has ended: every thread of the
        // shared pool it reads on is held till then.
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        for (int thread = 0; thread < QThreadPool::globalInstance()->maxThreadCount(); ++thread)
            QThreadPool::globalInstance()->start([released] { released.wait(); });
        AppDelegate delegate(parts, settings);
        const auto releaseOnce = qScopeGuard([&] {
            if (released.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                release.set_value();
        });
        ASSERT_FALSE(delegate.library().isLoaded());
        // Enough guides that the first of them show while the rest are read.
        for (int guide = 0; guide < (quits ? 0 : 100); ++guide) {
            CaptureSession stored = test::sessionWith({test::clickStep("Open the menu")});
            stored.createdAt = stored.createdAt.addSecs(guide);
            delegate.store().create(stored);
        }
        std::optional<std::optional<QString>> imported;
        bool loadedAtImport = true;
        std::size_t openedAtImport = 0;
        qsizetype busyAtImport = 0;
        delegate.projectPackages()->importPackage(QFile::encodeName(package), [&](const std::optional<QString>& failure) {
            imported = failure;
            loadedAtImport = delegate.library().isLoaded();
            openedAtImport = opened.size();
            busyAtImport = delegate.busySessionIDs().size();
            release.set_value();
        });
        ASSERT_TRUE(test::waitUntil([&] { return imported.has_value() || quits; }));
        if (!quits) {
            EXPECT_FALSE(loadedAtImport);
            EXPECT_EQ(openedAtImport, 0u);
            EXPECT_EQ(busyAtImport, 1) << "storage clean-up must spare the waiting guide";
        }
        if (quits) {
            QuitCount quitsDone(delegate);
            delegate.terminate();
            ASSERT_TRUE(test::waitUntil([&] { return quitsDone.count() == 1 && delegate.library().isLoaded(); }));
            QCoreApplication::processEvents(); // the editors' turn
            EXPECT_TRUE(opened.empty()) << "no editor opens after a quit";
        } else {
            ASSERT_TRUE(test::waitUntil([&] { return opened.size() == 1; }));
            ASSERT_TRUE(imported);
            EXPECT_EQ(*imported, std::nullopt);
            EXPECT_FALSE(openedBeforeTheStartEnded);
            opened.clear();
        }
    }
}

TEST_F(AppDelegateTest, APackageHandedOverAsALinkIsOpenedFromTheFileTheLinkLeadsTo)
{
    AppDelegate::Parts parts = fakeParts();
    Events opened;
    parts.editorWindow = [&](AppDelegate&, const CaptureSession& session, std::function<void(const QUuid&)>) {
        opened.push_back(session.name);
        return std::make_unique<FakeEditor>();
    };
    Events failures;
    parts.projectPackagePanels = [&] {
        ProjectPackageController::Panels panels;
        panels.failure = [&](QWidget*, const QString&, const QString& text) { failures.push_back(text); };
        return panels;
    };
    AppDelegate delegate(parts, settings);
    const QTemporaryDir outside;
    CaptureSession session = test::sessionWith({test::clickStep("Open the menu")});
    session.name = "Linked";
    delegate.store().create(session);
    QDir().mkpath(outside.filePath("kept"));
    delegate.store().exportProjectPackage(session, outside.filePath("kept/package.quillora"));
    delegate.store().deleteSession(session.id);
    // The file manager's links: one to the package, one to a folder of a package's name.
    ASSERT_TRUE(QFile::link(outside.filePath("kept/package.quillora"), outside.filePath("linked.quillora")));
    QDir().mkpath(outside.filePath("kept/folder.quillora"));
    ASSERT_TRUE(QFile::link(outside.filePath("kept/folder.quillora"), outside.filePath("folder.quillora")));

    delegate.openFiles({QFile::encodeName(outside.filePath("linked.quillora")),
                        QFile::encodeName(outside.filePath("folder.quillora"))});
    // The editor opens once the start has ended.
    ASSERT_TRUE(test::waitUntil([&] { return !failures.empty() && !opened.empty(); }))
        << (failures.empty() ? std::string() : failures.front().toStdString());
    EXPECT_EQ(opened, Events{"Linked"});
    EXPECT_EQ(failures.size(), 1u) << "a link to anything but a regular file is still refused";
    EXPECT_TRUE(QFileInfo::exists(outside.filePath("kept/package.quillora"))) << "the package stays where it is";
}

TEST_F(AppDelegateTest, PackagesHandedOverAreImportedInTheirOrderAndTheirFailuresToldInOneAlert)
{
    AppDelegate::Parts parts = fakeParts();
    Events opened;
    bool openedBeforeTheStartEnded = false;
    parts.editorWindow = [&](AppDelegate& delegate, const CaptureSession& session, std::function<void(const QUuid&)>) {
        opened.push_back(session.name);
        openedBeforeTheStartEnded = openedBeforeTheStartEnded || !delegate.library().isLoaded();
        return std::make_unique<FakeEditor>();
    };
    Events failures;
    QString failureText;
    parts.projectPackagePanels = [&] {
        ProjectPackageController::Panels panels;
        panels.failure = [&](QWidget*, const QString& title, const QString& text) {
            failures.push_back(title);
            failureText = text;
        };
        return panels;
    };
    AppDelegate delegate(parts, settings);
    const QTemporaryDir outside;
    const auto package = [&](const QString& name, const QString& file) {
        CaptureSession session = test::sessionWith({test::clickStep("Open the menu")});
        session.name = name;
        delegate.store().create(session);
        delegate.store().exportProjectPackage(session, outside.filePath(file));
        delegate.store().deleteSession(session.id);
        return QFile::encodeName(outside.filePath(file));
    };
    const QByteArray lower = package("Lower", "lower.quillora");
    const QByteArray upper = package("Upper", "UPPER.QUILLORA");
    // A name that is not UTF-8 reaches the importer as the same bytes.
    const QByteArray latin1 = QFile::encodeName(outside.path()) + "/Caf\xE9 \xFF.quillora";
    ASSERT_EQ(::rename(package("Latin", "latin.quillora").constData(), latin1.constData()), 0);
    const QString notes = outside.filePath("notes.txt");
    test::writeAll(notes, "not a package");
    const QString broken = outside.filePath("broken.Quillora");
    test::writeAll(broken, "not a package");

    delegate.openFiles({upper, QFile::encodeName(notes), latin1, lower});
    ASSERT_TRUE(test::waitUntil([&] { return opened.size() == 3; })) << opened.size() << " opened; " << failures.size()
                                                                      << " alerts: " << failureText.toStdString();
    EXPECT_EQ(opened, (Events{"Upper", "Latin", "Lower"}));
    EXPECT_FALSE(openedBeforeTheStartEnded) << "the start's upgrade may still rewrite an imported guide";
    EXPECT_TRUE(failures.empty());
    ::unlink(latin1.constData()); // a name Qt cannot remove

    delegate.openFiles({QFile::encodeName(broken), package("Later", "later.quillora"),
                        QFile::encodeName(outside.filePath("missing.quillora"))});
    ASSERT_TRUE(test::waitUntil([&] { return !failures.empty(); }));
    EXPECT_EQ(opened.back(), "Later") << "the package after the failed one still opens";
    EXPECT_EQ(failures, Events{QVLocalized("projectPackage.import.failedSeveral")}) << "one alert for both";
    EXPECT_TRUE(failureText.contains(u"broken.Quillora") && failureText.contains(u"missing.quillora"))
        << failureText.toStdString();

    // Other files are ignored without an alert; a quit drops what was not yet tried, untold. The
    // first package is missing: its failure, which comes after the quit was asked, is not told.
    delegate.openFiles({QFile::encodeName(notes)});
    QList<QByteArray> queued{QFile::encodeName(outside.filePath("gone.quillora"))};
    for (int index = 0; index < 20; ++index)
        queued.append(package(QStringLiteral("Queued %1").arg(index), QStringLiteral("queued-%1.quillora").arg(index)));
    const std::size_t openedBeforeTheQuit = opened.size();
    delegate.openFiles(queued);
    QuitCount quits(delegate);
    delegate.terminate();
    // The quit waits for the file work to stop: nothing of it is left to come.
    ASSERT_TRUE(test::waitUntil([&] { return quits.count() == 1; }));
    EXPECT_TRUE(delegate.library().fileWork().isIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(opened.size(), openedBeforeTheQuit);
    for (const CaptureSession& stored : delegate.store().loadAll())
        EXPECT_FALSE(stored.name.startsWith(u"Queued")) << "imported during the quit: " << stored.name.toStdString();
}
