// The capture road of the application on a capture engine over fakes of the desktop, in virtual time:
// the hot keys and the library's start, the countdown, the finish and the enrichment afterwards.
#include "../../../capture/tests/CaptureCoordinatorTest.h"

#include "AppSettings.h"
#include "Gallery.h"
#include "ImagePNG.h"
#include "OwnWindows.h"
#include "IntelligenceDiagnostics.h"
#include "PendingEnrichments.h"
#include "ScriptedHttpServer.h"
#include "PreferenceStore.h"
#include "QVLocalization.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"
#include "capturehud/HUDPanel.h"
#include "capturehud/LiveDocumentPanel.h"
#include "common/MessageBoxAlertPresenter.h"
#include "common/OwnWindowTracking.h"
#include "editor/tests/EditorTestSupport.h"
#include "library/LibraryModel.h"
#include "shell/AppDelegate.h"
#include "shell/CaptureCountdown.h"
#include "shell/MainMenu.h"
#include "shell/StatusItem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QSystemTrayIcon>
#include <QToolTip>
#include <QWidget>

#include <algorithm>
#include <condition_variable>
#include <mutex>

using namespace qv;
using namespace std::chrono_literals;

namespace {

using Events = std::vector<QString>;

struct FakeLibraryWindow final : LibraryWindow {
    explicit FakeLibraryWindow(Events& events)
        : events(events)
    {
        widget.show();
    }
    void show() override
    {
        events.push_back(QStringLiteral("library"));
        widget.showNormal();
    }
    void presentCaptureSheet() override { events.push_back(QStringLiteral("capture sheet")); }
    QWidget* window() const override { return const_cast<QWidget*>(&widget); }
    Events& events;
    QWidget widget;
};

struct FakeEditor final : EditorWindow {
    FakeEditor(Events& events, Events& textPass)
        : events(events)
        , textPass(textPass)
    {
    }
    bool prepareForApplicationTermination() override { return true; }
    void show() override { events.push_back(QStringLiteral("editor")); }
    const CaptureSession& session() const override { return edited; }
    QWidget* editorWindow() const override { return nullptr; }
    void saveChanges() override {}
    void applyBackgroundEnrichment(const CaptureSession& enriched, const CaptureSession& baseline) override
    {
        events.push_back(QStringLiteral("enriched in the editor"));
        EXPECT_EQ(enriched.id, baseline.id);
    }
    void setTextPassProgress(std::optional<TextPassProgress> progress) override
    {
        textPass.push_back(progress ? QStringLiteral("%1 of %2").arg(progress->completed).arg(progress->total)
                                    : QStringLiteral("ended after %1").arg(events.back()));
    }
    Events& events;
    Events& textPass; // what the editor was told of the reading for sensitive text
    CaptureSession edited;
};

// Hot keys whose key codes are in `taken` belong to another program.
struct FakeGrabber final : HotKeyGrabber {
    explicit FakeGrabber(std::set<quint16> taken, std::function<void(quint32)>* pressed)
        : taken(std::move(taken))
        , pressed(pressed)
    {
    }
    bool listen(std::function<void(quint32)> listener) override
    {
        *pressed = std::move(listener);
        return true;
    }
    void stopListening() override { *pressed = nullptr; }
    bool grab(quint32, quint16 keyCode, quint64) override { return !taken.contains(keyCode); }
    void release(quint32) override { }
    std::set<quint16> taken;
    std::function<void(quint32)>* pressed;
};

// The keyring of a user who plans with a cloud model: it gives the key only once its password
// prompt is answered (unlock()); a prompt dismissed (cancel()) reads as no key. Its state outlives
// the test: the settings read it on a thread that nobody waits for.
class LockedKeyring {
public:
    IntelligenceCredentialAccess access() const
    {
        return {.read =
                    [state = m_state] {
                        std::unique_lock lock(state->mutex);
                        ++state->reads;
                        state->answered.wait(lock, [&] { return state->unlocked; });
                        return state->key;
                    },
                .write = [](const QString&) { return std::int32_t(0); },
                .remove = [] { return std::int32_t(0); }};
    }
    void unlock()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->unlocked = true;
        m_state->answered.notify_all();
    }
    void cancel()
    {
        const std::lock_guard lock(m_state->mutex);
        m_state->key.clear();
        m_state->unlocked = true;
        m_state->answered.notify_all();
    }
    // The prompts shown so far.
    int reads() const
    {
        const std::lock_guard lock(m_state->mutex);
        return m_state->reads;
    }
    ~LockedKeyring() { unlock(); }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable answered;
        bool unlocked = false;
        QString key = QStringLiteral("sk-test");
        int reads = 0;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

class CaptureRoadTest : public CaptureCoordinatorTest {
protected:
    CaptureRoadTest()
    {
        settings.setStorageRoot(m_folder.path());
        settings.setHasCompletedOnboarding(true);
        settings.setShowsMenuBarItem(false);
    }

    void launch(std::set<quint16> takenKeys = {}) { launchWith(settings, std::move(takenKeys)); }
    void launchWith(AppSettings& chosen, std::set<quint16> takenKeys = {})
    {
        AppDelegate::Parts parts;
        parts.libraryWindow = [this](AppDelegate&) { return std::make_unique<FakeLibraryWindow>(events); };
        parts.editorWindow = [this](AppDelegate&, const CaptureSession&, std::function<void(const QUuid&)> onClose) {
            closeEditor = std::move(onClose);
            return std::make_unique<FakeEditor>(events, textPass);
        };
        parts.permissions = [this] { return std::make_unique<PermissionsService>(m_permissionSystem); };
        parts.captureDevices = [this] { return fakeDevices(); };
        parts.hotKeyGrabber = [this, takenKeys] { return std::make_unique<FakeGrabber>(takenKeys, &pressHotKey); };
        parts.countdownClock = &m_scheduler;
        parts.projectPackagePanels = [] { return ProjectPackageController::Panels{}; };
        parts.windowOnScreen = [this](const QWidget&) { return !windowManagerMinimises; };
        parts.setStatusItemVisible = StatusItem::setVisible;
        parts.focusWindow = [this](const CaptureWindowSelection& window) { events.push_back("focus " + window.title); };
        parts.alert = [this](const EditorAlert& alert, std::function<void(std::size_t)> answer) {
            alerts.push_back(alert);
            // Answered, an alert closes.
            answerAlert = [this, answer = std::move(answer)](std::size_t button) {
                alertShown = false;
                answer(button);
            };
            alertShown = true;
            return [this] { alertShown = false; };
        };
        delegate = std::make_unique<AppDelegate>(std::move(parts), chosen);
        delegate->applicationDidFinishLaunching();
        events.clear();
    }

    QWidget& libraryWidget() { return *delegate->windowController().window(); }
    CaptureCoordinator::State state() { return delegate->coordinator().state(); }
    int shownNumber() { return delegate->countdown() ? delegate->countdown()->panel()->remaining() : 0; }

    // Virtual time runs on, with the program's queued work in between, until `done` or a deadline.
    bool runUntil(const std::function<bool()>& done)
    {
        return test::waitUntil([&] {
            wait(50ms);
            return done();
        });
    }

    void startCapturing()
    {
        delegate->perform(HotKeyAction::toggleCapture);
        ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::capturing; }));
    }

    // A step from the manual-shot hot key, written.
    void takeStep()
    {
        const int before = delegate->coordinator().stepCount();
        delegate->perform(HotKeyAction::manualShot);
        ASSERT_TRUE(runUntil([&] { return delegate->coordinator().stepCount() == before + 1; }));
    }

    // A stored guide of one step, whose picture the recogniser reads, with the work after its
    // capture noted as unfinished.
    CaptureSession leftUnfinished()
    {
        QImage picture(320, 200, QImage::Format_RGB32);
        picture.fill(Qt::white);
        CaptureSession left = test::sessionWith({});
        m_store.create(left);
        left.steps = {CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click, .capturedAt = left.createdAt,
                                  .screenshotFile = m_store.writeScreenshot(*imagePNG(picture), left.id, 1),
                                  .displayFrame = QRectF(0, 0, 320, 200), .scaleFactor = 1}};
        m_store.save(left);
        PendingEnrichments(m_store).mark(left.id);
        m_recognizer->textWidth = picture.width();
        return left;
    }

    // Planning with the model `server` serves, whose key is in the locked keyring.
    void planWithTheCloudModel(const test::ScriptedHttpServer& server)
    {
        settings.setIntelligenceProvider(IntelligenceProvider::openAICompatible);
        settings.setIntelligenceEndpoint(server.url(QStringLiteral("/v1")).toString());
        settings.setIntelligenceModel(QStringLiteral("planner-7"));
    }

    PreferenceStore preferences{QStringLiteral("app.quillora.mac"), m_folder.filePath(QStringLiteral(".preferences"))};
    LockedKeyring keyring;
    AppSettings settings{preferences, std::nullopt, keyring.access()};
    Events events;
    Events textPass;
    std::vector<EditorAlert> alerts;
    std::function<void(std::size_t)> answerAlert;
    bool alertShown = false; // the last alert, until it is answered or closed
    std::function<void(const QUuid&)> closeEditor;
    std::function<void(quint32)> pressHotKey;
    std::unique_ptr<AppDelegate> delegate;
    bool windowManagerMinimises = true;
};

} // namespace

TEST_F(CaptureRoadTest, TheToggleHotKeyStartsACaptureAfterTheCountdownAndPressedDuringItCallsItOff)
{
    launch();
    ASSERT_TRUE(pressHotKey) << "the hot keys are on by default";
    pressHotKey(0); // the capture toggle
    EXPECT_TRUE(libraryWidget().isMinimized());
    std::vector<int> shown{shownNumber()};
    for (int second = 0; second < 3; ++second) {
        EXPECT_EQ(state(), CaptureCoordinator::State::idle) << second;
        delegate->beginCapture(CaptureMode::actionDriven, CaptureOptions{}); // a second start changes nothing
        wait(1s);
        shown.push_back(shownNumber());
    }
    EXPECT_EQ(shown, (std::vector{3, 2, 1, 0})) << "0 stands for no panel";
    ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::capturing; }));
    EXPECT_EQ(m_recorderRequests.size(), 1u);
    EXPECT_TRUE(runUntil([&] { return !delegate->isStartingCapture(); }));

    // Finished, then started again and called off by the same key while the panel counts.
    pressHotKey(0);
    ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::idle && !delegate->finishCaptureTask(); }));
    pressHotKey(0);
    wait(1s);
    EXPECT_EQ(shownNumber(), 2);
    pressHotKey(0);
    EXPECT_EQ(delegate->countdown(), nullptr);
    EXPECT_FALSE(libraryWidget().isMinimized());
    wait(5s);
    EXPECT_EQ(state(), CaptureCoordinator::State::idle);
    EXPECT_EQ(m_recorderRequests.size(), 1u) << "no second capture";
}

// The keyring's password prompt is a window over whatever is in front: it comes before a capture
// whose live planning needs the key, never over the program being recorded.
TEST_F(CaptureRoadTest, ACloudCapturesKeyIsAskedForBeforeItStartsNeverDuringItAndThePlanningUsesIt)
{
    test::ScriptedHttpServer server;
    planWithTheCloudModel(server);
    launch();
    EXPECT_EQ(keyring.reads(), 0) << "not at the start";

    pressHotKey(0);
    ASSERT_TRUE(test::waitUntil([&] { return keyring.reads() == 1; }));
    wait(5s); // the prompt waits for its answer
    EXPECT_EQ(delegate->countdown(), nullptr) << "the countdown waits for the keyring";
    EXPECT_FALSE(libraryWidget().isMinimized()) << "the windows stay where the prompt opened";
    EXPECT_EQ(state(), CaptureCoordinator::State::idle);
    pressHotKey(0); // called off while the keyring asks
    keyring.unlock();
    ASSERT_TRUE(runUntil([&] { return settings.isIntelligenceAPIKeyKnown(); }));
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
        wait(500ms);
    }
    EXPECT_EQ(delegate->countdown(), nullptr) << "the key came for a start called off";
    EXPECT_EQ(state(), CaptureCoordinator::State::idle);

    // Known now: a start goes straight to its countdown and the capture plans with the key.
    ASSERT_NO_FATAL_FAILURE(startCapturing());
    EXPECT_EQ(delegate->coordinator().intelligenceState(), CaptureCoordinator::IntelligenceState::waiting);
    ASSERT_NO_FATAL_FAILURE(takeStep());
    ASSERT_TRUE(runUntil([&] { return server.requests().size() == 1; }));
    EXPECT_EQ(server.requests()[0].headers.value("authorization"), "Bearer sk-test");
    EXPECT_EQ(keyring.reads(), 1) << "asked once";
}

// The prompt holds the keyboard, so closing it may be the user's only way to call the capture off: a
// prompt dismissed asks whether to go on. Going on plans on this computer, as the capture bar says;
// Cancel or the hot key end the start, and the next start asks the keyring again.
TEST_F(CaptureRoadTest, ACloudCaptureWhoseKeyringPromptIsDismissedGoesOnOnlyWhenTheUserSaysSo)
{
    enum class Answer { goOn, cancel, hotKey };
    for (const Answer answer : {Answer::cancel, Answer::hotKey, Answer::goOn}) {
        SCOPED_TRACE(int(answer));
        test::ScriptedHttpServer server;
        planWithTheCloudModel(server);
        // Each case a new run of the program, whose keyring has not been asked yet.
        LockedKeyring dismissed;
        AppSettings asked{preferences, std::nullopt, dismissed.access()};
        const auto closed = qScopeGuard([&] { delegate.reset(); }); // before its settings go
        launchWith(asked);
        alerts.clear();
        pressHotKey(0);
        ASSERT_TRUE(test::waitUntil([&] { return dismissed.reads() == 1; }));
        dismissed.cancel();
        ASSERT_TRUE(runUntil([&] { return alertShown; }));
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0].message, QVLocalized("capture.start.noKey"));
        EXPECT_EQ(delegate->countdown(), nullptr) << "no countdown while it asks";
        EXPECT_FALSE(libraryWidget().isMinimized());
        switch (answer) {
        case Answer::goOn:
            answerAlert(0);
            break;
        case Answer::cancel:
            answerAlert(1);
            break;
        case Answer::hotKey:
            pressHotKey(0);
            EXPECT_FALSE(alertShown) << "the question closes";
            answerAlert(0); // what its closing may still answer does nothing
            break;
        }
        if (answer != Answer::goOn) {
            wait(5s);
            EXPECT_EQ(state(), CaptureCoordinator::State::idle);
            EXPECT_FALSE(delegate->isStartingCapture());
            EXPECT_TRUE(m_recorderRequests.empty());
            EXPECT_FALSE(libraryWidget().isMinimized());
            pressHotKey(0);
            EXPECT_TRUE(test::waitUntil([&] { return dismissed.reads() == 2; })) << "the next start asks the keyring";
            ASSERT_TRUE(runUntil([&] { return alertShown; }));
            answerAlert(1);
            continue;
        }
        ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::capturing; }));
        EXPECT_EQ(delegate->coordinator().intelligenceState(), CaptureCoordinator::IntelligenceState::local);
        ASSERT_NO_FATAL_FAILURE(takeStep());
        wait(5s); // past the cloud planning's pause
        EXPECT_EQ(delegate->coordinator().intelligenceState(), CaptureCoordinator::IntelligenceState::local);
        EXPECT_TRUE(server.requests().empty());
        EXPECT_EQ(dismissed.reads(), 1);
    }
}

// The question, as it shows in each language, with Escape on Cancel.
TEST_F(CaptureRoadTest, TheQuestionOfAStartWithoutTheKeyInTheGallery)
{
    test::ScriptedHttpServer server;
    planWithTheCloudModel(server);
    const auto english = qScopeGuard([] { // also after a failed assertion, for the tests that follow
        test::storeLanguageChoice(QStringLiteral("en"));
        QVLocalization::reload();
    });
    for (const QString& language : QVLocalization::languages()) {
        SCOPED_TRACE(language.toStdString());
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        LockedKeyring dismissed;
        AppSettings asked{preferences, std::nullopt, dismissed.access()};
        const auto closed = qScopeGuard([&] { delegate.reset(); });
        launchWith(asked);
        alerts.clear();
        alertShown = false;
        pressHotKey(0);
        ASSERT_TRUE(test::waitUntil([&] { return dismissed.reads() == 1; }));
        dismissed.cancel();
        ASSERT_TRUE(runUntil([&] { return alertShown; }));
        ASSERT_EQ(alerts.size(), 1u);
        QMessageBox* alert = MessageBoxAlertPresenter::makeMessageBox(alerts[0], nullptr, [](std::size_t) {});
        alert->adjustSize();
        ASSERT_TRUE(alert->escapeButton());
        EXPECT_EQ(alert->escapeButton()->text(), QVLocalized("common.cancel")) << "Escape calls the start off";
        test::renderToGallery(*alert, alert->size(), QStringLiteral("start-without-key-alert-") + language);
        delete alert;
    }
}

// From the press of Start until the capture runs, the hot key calls it off, also once the countdown
// has ended and the engine waits for its movie: the movie is closed and nothing of the capture stays.
TEST_F(CaptureRoadTest, TheHotKeyPressedWhileTheMovieStartsCallsTheCaptureOffAndKeepsNothing)
{
    m_recorderStartDelay = 2s; // a busy machine
    launch();
    pressHotKey(0);
    wait(3s);
    ASSERT_EQ(delegate->countdown(), nullptr) << "the countdown is over";
    ASSERT_EQ(m_recorderRequests.size(), 1u) << "the movie starts";
    ASSERT_EQ(state(), CaptureCoordinator::State::idle);
    pressHotKey(0);
    EXPECT_FALSE(libraryWidget().isMinimized()) << "the windows come back at once";
    ASSERT_TRUE(runUntil([&] { return !delegate->isStartingCapture(); }));
    wait(5s);
    EXPECT_EQ(state(), CaptureCoordinator::State::idle);
    EXPECT_EQ(delegate->hud(), nullptr);
    EXPECT_EQ(m_recorderLog->finishes, 1) << "the movie that had started is closed";
    EXPECT_TRUE(m_store.loadAll().empty());
    EXPECT_TRUE(QDir(m_folder.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).filter(QStringLiteral("-")).isEmpty())
        << "no folder of it is left";
    EXPECT_TRUE(alerts.empty()) << "a start called off is no failure";

    // The next start is an ordinary one.
    m_recorderStartDelay = {};
    ASSERT_NO_FATAL_FAILURE(startCapturing());
}

// The work redone at the next start runs before anything asked for the key: its final plan is made
// on this computer, which the activity log says, and the keyring is not asked.
TEST_F(CaptureRoadTest, WorkResumedBeforeTheKeyWasReadPlansOnThisComputerAndSaysSo)
{
    test::ScriptedHttpServer server;
    planWithTheCloudModel(server);
    CaptureSession left = test::sessionWith({});
    m_store.create(left);
    PendingEnrichments(m_store).mark(left.id);
    const auto skipped = [] {
        const std::vector<IntelligenceLogEntry>& entries = IntelligenceDiagnostics::shared().entries();
        return std::count_if(entries.begin(), entries.end(), [](const IntelligenceLogEntry& entry) {
            return entry.operation == u"planning" && entry.message.startsWith(u"Final cloud plan skipped");
        });
    };
    const auto before = skipped();

    launch();
    ASSERT_TRUE(runUntil([&] { return PendingEnrichments(m_store).sessionIDs().empty(); }));
    EXPECT_EQ(skipped(), before + 1);
    EXPECT_EQ(keyring.reads(), 0);
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(CaptureRoadTest, TheProgramsWindowsStayOutOfTheWayForTheWholeCaptureAndComeBackAfterIt)
{
    for (const bool minimises : {true, false}) {
        SCOPED_TRACE(minimises ? "a window manager that minimises" : "one that does not");
        windowManagerMinimises = minimises;
        launch();
        QWidget settingsWindow;
        settingsWindow.show();
        QWidget closedWindow; // not shown: stays as it is
        settings.setOpensEditorAfterCapture(true);
        startCapturing();
        for (QWidget* window : {&libraryWidget(), &settingsWindow}) {
            EXPECT_TRUE(window->isMinimized());
            // Where the window manager leaves them on screen, they are withdrawn.
            EXPECT_EQ(window->isVisible(), minimises);
        }
        ASSERT_NO_FATAL_FAILURE(takeStep());
        delegate->finishCapture();
        ASSERT_TRUE(runUntil([&] { return !delegate->finishCaptureTask(); }));
        for (QWidget* window : {&libraryWidget(), &settingsWindow}) {
            EXPECT_TRUE(window->isVisible());
            EXPECT_FALSE(window->isMinimized());
        }
        EXPECT_FALSE(closedWindow.isVisible());
        delegate.reset();
    }
}

TEST_F(CaptureRoadTest, ACaptureThatCannotWriteItsPicturesEndsWithWhatItHasAndSaysWhy)
{
    launch();
    settings.setOpensEditorAfterCapture(true);
    startCapturing();
    ASSERT_NO_FATAL_FAILURE(takeStep());
    m_screenshots->failing = true; // the disk is full from here on
    delegate->perform(HotKeyAction::manualShot);
    ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::idle && !delegate->finishCaptureTask(); }));
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].message, QVLocalized("capture.stopped"));
    EXPECT_TRUE(alerts[0].detail.contains(QVLocalized("capture.error.writeFailed", QStringLiteral("disk full"))))
        << alerts[0].detail.toStdString();
    // The guide as far as it got, in its editor.
    EXPECT_EQ(std::count(events.begin(), events.end(), QStringLiteral("editor")), 1);
    const std::vector<CaptureSession> stored = m_store.loadAll();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].isFinished);
    EXPECT_EQ(stored[0].steps.size(), 2u);
    EXPECT_TRUE(stored[0].steps[0].screenshotFile);
}

TEST_F(CaptureRoadTest, TheLibrarysStartFocusesTheChosenWindowStoresTheRegionAndUsesTheOptions)
{
    launch();
    settings.setFramesByDefault(false);
    CaptureOptions options;
    options.target = CaptureTarget::region;
    options.region = QRectF(20, 30, 200, 100);
    options.selectedWindow = CaptureWindowSelection{.id = 9,
        .processID = 77,
        .appName = QStringLiteral("Notes"),
        .title = QStringLiteral("notes.txt"),
        .frame = QRectF(0, 0, 300, 200)};
    options.countdownSeconds = 0;
    options.highlightClicks = false;
    delegate->beginCapture(CaptureMode::screenRecording, options);
    EXPECT_EQ(events, Events{"focus notes.txt"});
    EXPECT_EQ(settings.defaultRegion(), options.region);
    EXPECT_EQ(delegate->countdown(), nullptr) << "no countdown of 0 seconds";
    ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::capturing; }));
    ASSERT_EQ(m_recorderRequests.size(), 1u);
    const CaptureSession& session = *delegate->coordinator().session();
    EXPECT_EQ(session.mode, CaptureMode::screenRecording);
    EXPECT_EQ(session.regionRect, options.region);
    EXPECT_EQ(m_recorderRequests[0].second.region, options.region);
}

TEST_F(CaptureRoadTest, AFailedStartShowsAnAlertThatOffersThePermissionsSettingsOnlyWhenThatIsTheCause)
{
    launch();
    CaptureOptions now;
    now.countdownSeconds = 0;

    m_permissionSystem->setAnswer(PermissionKind::screenRecording, PermissionStatus::denied);
    delegate->beginCapture(CaptureMode::actionDriven, now);
    ASSERT_TRUE(runUntil([&] { return alerts.size() == 1; }));
    EXPECT_EQ(alerts[0].message, QVLocalized("capture.start.failed"));
    EXPECT_EQ(alerts[0].detail, QVLocalized("capture.error.screenRecordingDenied"));
    EXPECT_EQ(alerts[0].buttons,
        (std::vector<EditorAlert::Button>{{QVLocalized("capture.start.openSettings"), EditorAlert::ButtonRole::accept},
            {QVLocalized("common.cancel"), EditorAlert::ButtonRole::cancel}}));
    answerAlert(0);
    EXPECT_EQ(m_permissionSystem->opened, QList{PermissionKind::screenRecording});

    m_permissionSystem->setAnswer(PermissionKind::screenRecording, PermissionStatus::granted);
    m_recorderStartError = QStringLiteral("no encoder");
    delegate->beginCapture(CaptureMode::actionDriven, now);
    ASSERT_TRUE(runUntil([&] { return alerts.size() == 2; }));
    EXPECT_EQ(alerts[1].buttons,
        (std::vector<EditorAlert::Button>{{QVLocalized("common.ok"), EditorAlert::ButtonRole::accept}}));
    EXPECT_FALSE(delegate->isStartingCapture()) << "a new start is possible";
}

TEST_F(CaptureRoadTest, FinishingOnceOpensTheEditorOrTheLibraryAsTheSettingAndTheStepsSayAndThenEnriches)
{
    const struct {
        bool opensEditor;
        int steps;
        Events shown;
    } cases[] = {{true, 1, {"editor", "enriched in the editor"}}, {true, 0, {"library"}}, {false, 1, {"library"}}};
    launch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.front().toStdString() + " after " + std::to_string(c.steps));
        settings.setOpensEditorAfterCapture(c.opensEditor);
        startCapturing();
        for (int step = 0; step < c.steps; ++step)
            takeStep();
        const QUuid sessionID = delegate->coordinator().session()->id;
        events.clear();
        pressHotKey(0);
        pressHotKey(0); // finishing already: nothing more
        delegate->finishCapture();
        ASSERT_TRUE(
            runUntil([&] { return !delegate->finishCaptureTask() && state() == CaptureCoordinator::State::idle; }));
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.front(), c.shown.front());
        EXPECT_TRUE(runUntil([&] { return !delegate->library().sessions().empty(); })) << "the library was read again";
        if (c.opensEditor && c.steps > 0) {
            ASSERT_TRUE(runUntil([&] { return events.size() == 2; }));
            closeEditor(sessionID);
        }
        EXPECT_TRUE(runUntil([&] { return !delegate->busySessionIDs().contains(sessionID); }));
        EXPECT_EQ(events, c.shown);
    }
}

// While the work after a capture reads the guide's pictures for sensitive text, the guide's editor
// knows how far it got, and hears that it ended only once what it proposed was merged; without
// automatic redaction nothing is read and it hears nothing.
TEST_F(CaptureRoadTest, TheEditorFollowsTheReadingForSensitiveTextUntilWhatItFoundIsMerged)
{
    launch();
    settings.setOpensEditorAfterCapture(true);
    for (const bool redacts : {true, false}) {
        SCOPED_TRACE(redacts);
        settings.setAutomaticallyRedactsSensitiveContent(redacts);
        startCapturing();
        takeStep();
        const QUuid sessionID = delegate->coordinator().session()->id;
        events.clear();
        textPass.clear();
        pressHotKey(0);
        ASSERT_TRUE(runUntil([&] { return events == Events{"editor", "enriched in the editor"}; }));
        if (redacts) {
            // A step read so soon after the start may go untold.
            const Events told{"0 of 2", "1 of 2", "ended after enriched in the editor"};
            const Events untold{"0 of 2", "ended after enriched in the editor"};
            EXPECT_TRUE(textPass == told || textPass == untold) << testing::PrintToString(textPass);
        } else {
            EXPECT_EQ(textPass, Events{});
        }
        closeEditor(sessionID);
    }
}

TEST_F(CaptureRoadTest, AGuideUnderBackgroundEnrichmentIsLeftAloneByStorageCleanUp)
{
    launch();
    CaptureSession finished = test::sessionWith({});
    m_store.create(finished);
    delegate->enrichFinishedCapture(finished);
    delegate->enrichFinishedCapture(finished); // twice: busy until both are merged
    EXPECT_TRUE(delegate->busySessionIDs().contains(finished.id));
    EXPECT_EQ(PendingEnrichments(m_store).sessionIDs(), std::vector{finished.id}) << "noted until it is saved";
    EXPECT_EQ(m_store.deleteSessions({finished.id}, delegate->busySessionIDs()), 0);
    EXPECT_TRUE(runUntil([&] { return !delegate->busySessionIDs().contains(finished.id); }));
    EXPECT_TRUE(PendingEnrichments(m_store).sessionIDs().empty());
}

// A run that ended before the work after its capture was saved leaves it to the next start: there
// the guide gets its redaction proposals all the same.
TEST_F(CaptureRoadTest, WorkAfterACaptureThatARunLeftUnfinishedIsDoneAtTheNextStart)
{
    settings.setAutomaticallyRedactsSensitiveContent(true);
    const CaptureSession left = leftUnfinished();
    m_recognizer->lines = {{QStringLiteral("ann@example.com"), {{0, 15, QRectF(20, 10, 100, 12)}}}};

    launch();
    ASSERT_TRUE(runUntil([&] { return PendingEnrichments(m_store).sessionIDs().empty(); }));
    const CaptureSession stored = m_store.load(left.id);
    ASSERT_EQ(stored.steps.at(0).annotations.size(), 1u);
    EXPECT_TRUE(stored.steps[0].annotations[0].requiresPrivacyReview);
    EXPECT_TRUE(runUntil([&] { return !delegate->busySessionIDs().contains(left.id); }));
}

// A guide copied while the work after its capture is still owed: the copy gets that work of its own
// and ends with the same marks, and what waits for a guide's work (a project package) goes on once
// it has ended; for a guide that owes none, at once.
TEST_F(CaptureRoadTest, ACopyOfAGuideOwedItsWorkGetsItsOwnAndWhatWaitsForItGoesOnAfterIt)
{
    settings.setAutomaticallyRedactsSensitiveContent(true);
    const CaptureSession left = leftUnfinished();
    m_recognizer->lines = {{QStringLiteral("ann@example.com"), {{0, 15, QRectF(20, 10, 100, 12)}}}};
    m_recognizer->heldBack = true;

    launch();
    ASSERT_TRUE(runUntil([&] { return delegate->busySessionIDs().contains(left.id); }));
    bool leftEnded = false;
    delegate->afterWorkAfterCapture(left.id, [&] { leftEnded = true; });
    ASSERT_TRUE(runUntil([&] { return delegate->library().isLoaded(); }));
    delegate->library().duplicate(SessionSummary::of(left));
    std::optional<QUuid> copy;
    ASSERT_TRUE(runUntil([&] {
        for (const SessionSummary& listed : delegate->library().sessions()) {
            if (listed.id != left.id)
                copy = listed.id;
        }
        return copy && delegate->busySessionIDs().contains(*copy);
    })) << "the copy's own work begins";
    EXPECT_FALSE(leftEnded);
    bool copyEnded = false;
    delegate->afterWorkAfterCapture(*copy, [&] { copyEnded = true; });

    m_recognizer->heldBack = false;
    ASSERT_TRUE(runUntil([&] { return leftEnded && copyEnded; }));
    EXPECT_TRUE(PendingEnrichments(m_store).sessionIDs().empty());
    for (const QUuid& id : {left.id, *copy}) {
        const CaptureSession stored = m_store.load(id);
        ASSERT_EQ(stored.steps.at(0).annotations.size(), 1u);
        EXPECT_TRUE(stored.steps[0].annotations[0].requiresPrivacyReview);
    }
    bool atOnce = false;
    delegate->afterWorkAfterCapture(left.id, [&] { atOnce = true; });
    EXPECT_TRUE(atOnce);
}

// A package of a guide still owed the work after its capture (its work failed) brings the note:
// where it is imported the guide gets that work of its own.
TEST_F(CaptureRoadTest, APackageOfAGuideStillOwedItsWorkGetsThatWorkWhereItIsImported)
{
    settings.setAutomaticallyRedactsSensitiveContent(true);
    const CaptureSession left = leftUnfinished();
    m_recognizer->lines = {{QStringLiteral("ann@example.com"), {{0, 15, QRectF(20, 10, 100, 12)}}}};
    QTemporaryDir elsewhere;
    const QString package = elsewhere.filePath(QStringLiteral("owed.quillora"));
    m_store.exportProjectPackage(left, package);
    m_store.deleteSession(left.id);

    launch();
    ASSERT_TRUE(runUntil([&] { return delegate->library().isLoaded(); }));
    delegate->openFiles({QFile::encodeName(package)});
    // The imported guide opens in an editor, which takes the work's result.
    EXPECT_TRUE(runUntil([&] {
        return std::ranges::count(events, QStringLiteral("enriched in the editor")) == 1
            && PendingEnrichments(m_store).sessionIDs().empty();
    })) << "the imported guide got its work";
}

// A guide whose work a run left unfinished, opened while the next start does that work again: its
// editor knows that the pictures are being read for sensitive text, so that nothing of the guide
// leaves before they are, and hears when the reading ended.
TEST_F(CaptureRoadTest, AnEditorOpenedWhileTheWorkIsDoneAgainAtTheStartKnowsThePicturesAreBeingRead)
{
    settings.setAutomaticallyRedactsSensitiveContent(true);
    const CaptureSession left = leftUnfinished();
    m_recognizer->heldBack = true;

    launch();
    ASSERT_TRUE(runUntil([&] { return delegate->busySessionIDs().contains(left.id); }));
    delegate->openEditor(left.id);
    ASSERT_TRUE(runUntil([&] { return !events.empty(); }));
    EXPECT_EQ(textPass, Events{"0 of 2"});
    m_recognizer->heldBack = false;
    ASSERT_TRUE(runUntil([&] { return PendingEnrichments(m_store).sessionIDs().empty(); }));
    ASSERT_FALSE(textPass.empty());
    EXPECT_EQ(textPass.back(), QStringLiteral("ended after enriched in the editor"));
}

TEST_F(CaptureRoadTest, AnEnrichmentThatEndsAfterTheEditorClosedIsMergedIntoTheStoredSession)
{
    launch();
    settings.setAutomaticallyRedactsSensitiveContent(true);
    startCapturing();
    takeStep();
    const QUuid sessionID = delegate->coordinator().session()->id;
    // The step's picture shows an e-mail address, which the enrichment proposes to hide.
    const CaptureStep step = delegate->coordinator().session()->steps.at(0);
    m_recognizer->textWidth = QImage(*m_store.screenshotURL(sessionID, step)).width();
    m_recognizer->lines = {{QStringLiteral("ann@example.com"), {{0, 15, QRectF(20, 10, 100, 12)}}}};
    pressHotKey(0);
    ASSERT_TRUE(runUntil([&] { return events == Events{"editor"}; }));
    closeEditor(sessionID); // before the enrichment comes back
    // The author renames the guide meanwhile; the merge keeps that.
    CaptureSession renamed = m_store.load(sessionID);
    renamed.name = QStringLiteral("Renamed by the author");
    m_store.save(renamed);
    ASSERT_TRUE(runUntil([&] { return !delegate->busySessionIDs().contains(sessionID); }));
    EXPECT_EQ(events, Events{"editor"}) << "nothing reached a closed editor";
    const CaptureSession stored = m_store.load(sessionID);
    EXPECT_EQ(stored.name, "Renamed by the author");
    ASSERT_EQ(stored.steps.size(), 1u);
    ASSERT_EQ(stored.steps[0].annotations.size(), 1u);
    EXPECT_TRUE(stored.steps[0].annotations[0].requiresPrivacyReview);
}

TEST_F(CaptureRoadTest, PauseAndFinishFollowTheHotKeysAndThePanelsLastFromTheCapturesStartToItsEnd)
{
    launch();
    pressHotKey(2); // pause while idle
    EXPECT_EQ(state(), CaptureCoordinator::State::idle);
    EXPECT_EQ(delegate->hud(), nullptr);
    startCapturing();
    const HUDPanel* hud = delegate->hud();
    ASSERT_NE(hud, nullptr);
    EXPECT_TRUE(hud->isVisible());
    delegate->showLiveDocument();
    const LiveDocumentPanel* liveDocument = delegate->liveDocumentPanel();
    ASSERT_NE(liveDocument, nullptr);
    delegate->showLiveDocument(); // brought forward, not made again
    EXPECT_EQ(delegate->liveDocumentPanel(), liveDocument);

    pressHotKey(2);
    EXPECT_EQ(state(), CaptureCoordinator::State::paused);
    pressHotKey(2);
    EXPECT_EQ(state(), CaptureCoordinator::State::capturing);
    EXPECT_EQ(delegate->hud(), hud) << "the same HUD through pause and resume";
    pressHotKey(2);
    pressHotKey(0); // the toggle while paused finishes
    EXPECT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::idle; }));
    EXPECT_EQ(delegate->hud(), nullptr);
    EXPECT_EQ(delegate->liveDocumentPanel(), nullptr);
}

TEST_F(CaptureRoadTest, HotKeysAnotherProgramHoldsAreReportedInOneAlertInTheOrderOfTheirTitles)
{
    constexpr quint16 key4 = 21, keyZ = 6; // the manual shot's and the undo's default keys
    launch({key4, keyZ});
    ASSERT_EQ(alerts.size(), 1u);
    // The combinations as the desktop writes them.
    const QString lines = QStringLiteral("Alt+Super+4 Take a Step Now\nAlt+Super+Z Undo Last Step");
    EXPECT_EQ(alerts[0].message, QVLocalized("hotkey.conflict.title"));
    EXPECT_EQ(alerts[0].detail, QVLocalized("hotkey.conflict.detail", lines));
    EXPECT_EQ(alerts[0].buttons,
        (std::vector<EditorAlert::Button>{{QVLocalized("common.ok"), EditorAlert::ButtonRole::accept}}));

    // The others work; switched off, none does, and switched on again the alert comes again.
    ASSERT_TRUE(pressHotKey);
    settings.setUsesGlobalHotKeys(false);
    EXPECT_FALSE(pressHotKey);
    settings.setUsesGlobalHotKeys(true);
    EXPECT_EQ(alerts.size(), 2u);
}

TEST_F(CaptureRoadTest, TheConflictAlertAndTheTrayMenuInTheGallery)
{
    constexpr quint16 key4 = 21, keyZ = 6;
    settings.setShowsMenuBarItem(true);
    const auto english = qScopeGuard([] { // also after a failed assertion, for the tests that follow
        test::storeLanguageChoice(QStringLiteral("en"));
        QVLocalization::reload();
    });
    for (const QString& language : QVLocalization::languages()) {
        test::storeLanguageChoice(language);
        QVLocalization::reload();
        delegate.reset();
        alerts.clear();
        launch({key4, keyZ});
        ASSERT_EQ(alerts.size(), 1u) << language.toStdString();
        QMessageBox* alert = MessageBoxAlertPresenter::makeMessageBox(alerts[0], nullptr, [](std::size_t) {});
        alert->adjustSize();
        test::renderToGallery(*alert, alert->size(), QStringLiteral("hotkey-conflict-alert-") + language);
        delete alert;

        startCapturing();
        takeStep();
        StatusItem* item = StatusItem::of(*delegate);
        ASSERT_NE(item, nullptr);
        const QString capturing = QVLocalizedPlural("menu.status", 1, QVLocalized("menu.status.capturing"), 1);
        ASSERT_TRUE(runUntil([&] { return !item->menu().actions().isEmpty() && item->menu().actions().front()->text() == capturing; }));
        item->menu().adjustSize();
        test::renderToGallery(item->menu(), item->menu().sizeHint(), QStringLiteral("tray-menu-capturing-") + language);
        delegate->perform(HotKeyAction::toggleCapture);
        ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::idle; }));
    }

    // The tray icon on a dark and on a light panel.
    const QIcon icon = StatusItem::of(*delegate)->trayIcon().icon();
    for (const QVAppearance panel : {QVAppearance::light, QVAppearance::dark}) {
        QImage strip(QSize(96, 32), QImage::Format_ARGB32);
        strip.fill(panel == QVAppearance::dark ? QColor(0x24, 0x24, 0x24) : QColor(0xf6, 0xf5, 0xf4));
        QPainter painter(&strip);
        icon.paint(&painter, QRect(8, 5, 22, 22));
        painter.end();
        test::writeToGallery(strip, QStringLiteral("tray-icon"), panel);
    }
}

TEST_F(CaptureRoadTest, TheStatusItemFollowsTheCaptureAndItsMenuFinishesIt)
{
    settings.setShowsMenuBarItem(true);
    launch();
    StatusItem* item = StatusItem::of(*delegate);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->trayIcon().toolTip(), "Quillora");
    startCapturing();
    takeStep();
    EXPECT_EQ(item->trayIcon().toolTip(), "Quillora 1");

    // The menu is current before it opens: a tray that draws it itself may read it at any time.
    const auto titles = [&] {
        QStringList texts;
        for (const QAction* action : item->menu().actions())
            texts.append(action->text());
        return texts;
    };
    const QString capturing = QVLocalizedPlural("menu.status", 1, QVLocalized("menu.status.capturing"), 1);
    ASSERT_TRUE(runUntil([&] { return !titles().isEmpty() && titles().front() == capturing; })) << titles().join(", ").toStdString();
    pressHotKey(2); // pause
    ASSERT_TRUE(runUntil([&] { return titles().front() == QVLocalizedPlural("menu.status", 1, QVLocalized("menu.status.paused"), 1); }));
    EXPECT_TRUE(std::ranges::any_of(titles(), [](const QString& title) { return title.startsWith(QVLocalized("capture.resume")); }));
    settings.setUsesGlobalHotKeys(false);
    ASSERT_TRUE(runUntil([&] { return titles().contains(QVLocalized("capture.resume")); })) << "no hint without hot keys";

    // A click opens it; an open menu stays as it opened.
    Q_EMIT item->trayIcon().activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(runUntil([&] { return item->menu().isVisible(); }));
    const QStringList opened = titles();
    delegate->coordinator().resume();
    wait(100ms);
    EXPECT_EQ(titles(), opened);
    QAction* finish = nullptr;
    for (QAction* action : item->menu().actions()) {
        if (action->text().startsWith(QVLocalized("capture.finish")))
            finish = action;
    }
    ASSERT_NE(finish, nullptr);
    item->menu().hide();
    finish->trigger();
    EXPECT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::idle && events == Events{"editor"}; }));
    EXPECT_EQ(item->trayIcon().toolTip(), "Quillora");

    settings.setShowsMenuBarItem(false);
    EXPECT_EQ(StatusItem::of(*delegate), nullptr);
}

TEST_F(CaptureRoadTest, FinishCaptureActsOnlyWhileACaptureRunsInTheMenuBarAndInTheTray)
{
    settings.setShowsMenuBarItem(true);
    launch();
    QMainWindow window;
    window.setMenuBar(MainMenu::makeMenuBar(MenuActions(*delegate), &window));
    const auto finishItem = [](const QList<QAction*>& actions) -> QAction* {
        for (QAction* action : actions) {
            if (action->text().startsWith(QVLocalized("capture.finish")))
                return action;
        }
        return nullptr;
    };
    QAction* finish = finishItem(window.menuBar()->actions()[1]->menu()->actions());
    ASSERT_NE(finish, nullptr);
    EXPECT_FALSE(finish->isEnabled()) << "no capture runs";
    startCapturing();
    EXPECT_TRUE(finish->isEnabled());

    // The tray's menu, open while the capture ends by another road, greys its Finish Capture.
    StatusItem* item = StatusItem::of(*delegate);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(runUntil([&] { return finishItem(item->menu().actions()) != nullptr; }));
    Q_EMIT item->trayIcon().activated(QSystemTrayIcon::Trigger);
    ASSERT_TRUE(runUntil([&] { return item->menu().isVisible(); }));
    QAction* trayFinish = finishItem(item->menu().actions());
    ASSERT_NE(trayFinish, nullptr);
    EXPECT_TRUE(trayFinish->isEnabled());
    pressHotKey(0);
    EXPECT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::idle; }));
    EXPECT_FALSE(finish->isEnabled());
    EXPECT_TRUE(runUntil([&] { return !trayFinish->isEnabled(); }));
    item->menu().hide();
}

TEST_F(CaptureRoadTest, EveryWindowTheProgramShowsIsLeftOutOfThePicturesWhileItIsShown)
{
    static const bool tracking = [] {
        trackEveryOwnWindow(*qApp);
        return true;
    }();
    ASSERT_TRUE(tracking);
    const auto isOwn = [](const QWidget& window) {
        const std::vector<quint32> ids = OwnWindows::ids();
        return window.isVisible() && std::ranges::find(ids, quint32(window.winId())) != ids.end();
    };
    settings.setShowsMenuBarItem(true);
    launch();
    delegate->perform(HotKeyAction::toggleCapture);
    ASSERT_NE(delegate->countdown(), nullptr);
    EXPECT_TRUE(isOwn(*delegate->countdown()->panel()));
    ASSERT_TRUE(runUntil([&] { return state() == CaptureCoordinator::State::capturing; }));
    const std::vector<quint32> whileCapturing = OwnWindows::ids();

    // What Qt makes on the program's behalf: the tray's menu (drawn by Qt on some trays), a tool
    // tip of the HUD and a window such as the about window.
    QMenu& trayMenu = StatusItem::of(*delegate)->menu();
    trayMenu.popup(QPoint(40, 40));
    ASSERT_TRUE(test::waitUntil([&] { return trayMenu.isVisible(); }));
    EXPECT_TRUE(isOwn(trayMenu));
    trayMenu.hide();

    const auto buttons = delegate->hud()->findChildren<QAbstractButton*>();
    const auto tipped = std::ranges::find_if(buttons, [](const QAbstractButton* button) { return !button->toolTip().isEmpty(); });
    ASSERT_NE(tipped, buttons.end());
    QToolTip::showText(QPoint(60, 60), (*tipped)->toolTip(), *tipped);
    QPointer<QWidget> tip;
    ASSERT_TRUE(test::waitUntil([&] {
        const auto windows = QApplication::topLevelWidgets();
        const auto found = std::ranges::find_if(windows, [](const QWidget* window) {
            return window->windowType() == Qt::ToolTip && window->isVisible();
        });
        tip = found == windows.end() ? nullptr : *found;
        return tip != nullptr;
    }));
    EXPECT_TRUE(isOwn(*tip));
    QToolTip::hideText();
    ASSERT_TRUE(test::waitUntil([&] { return !tip || !tip->isVisible(); }));

    QWidget about;
    about.show();
    EXPECT_TRUE(isOwn(about));
    about.hide();
    EXPECT_EQ(OwnWindows::ids(), whileCapturing) << "a hidden window is forgotten";
}
