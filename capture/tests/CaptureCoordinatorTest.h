#pragma once

// A capture coordinator on fakes of the desktop (controls, screen, listener, movie) and a real
// session store in a temporary folder, driven in virtual time.
#include "BackgroundThreadPool.h"
#include "CaptureCoordinator.h"
#include "FakePermissionSystem.h"
#include "IntelligenceDiagnostics.h"
#include "FakeScreen.h"
#include "InspectionDeadline.h"
#include "ManualScheduler.h"
#include "PermissionsService.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>

namespace qv {

using namespace std::chrono_literals;

// Controls at points, the focused control and the frontmost window, as the test sets them.
class FakeCaptureInspector final : public CaptureInspector {
public:
    std::optional<ActionTarget> target(QPointF point) override
    {
        ++lookups;
        timeLeft = InspectionDeadline::current().remainingTime();
        if (!answers)
            return std::nullopt;
        const auto found = at.find({point.x(), point.y()});
        return found != at.end() ? found->second : elsewhere;
    }
    ActionTarget focusedTarget() override { return focused; }
    std::optional<QRectF> frontmostWindowFrame() override { return frontmostWindow; }
    SecureFieldSearch secureFieldFrames(const QRectF& area, SecureFieldWalk walk) override
    {
        ++passwordFieldSearches;
        walked = walk.goesOn ? walked + walk.time : walk.time;
        SecureFieldSearch search{.frames = {}, .isComplete = searchesFinish && walked >= walkTimeNeeded};
        std::copy_if(passwordFields.begin(), passwordFields.end(), std::back_inserter(search.frames),
                     [&](const QRectF& field) { return field.intersects(area); });
        return search;
    }
    ActionTarget knownTarget(std::optional<QPointF>) override { return known; }

    void place(QPointF point, ActionTarget target) { at[{point.x(), point.y()}] = std::move(target); }

    std::map<std::pair<double, double>, ActionTarget> at;
    ActionTarget elsewhere;
    ActionTarget focused;
    std::optional<QRectF> frontmostWindow;
    std::vector<QRectF> passwordFields; // shown on the screen, wherever the user acts
    bool searchesFinish = true; // whether a search for them goes everywhere in time
    std::chrono::milliseconds walkTimeNeeded{0}; // the time a walk needs to go everywhere
    std::chrono::milliseconds walked{0}; // by the walk last asked for, with those it went on from
    int passwordFieldSearches = 0;
    // Whether the program at a point answers the questions about its controls.
    bool answers = true;
    // What the window system tells of any place.
    ActionTarget known{.appName = QStringLiteral("Editor"), .bundleID = QStringLiteral("org.example.editor"),
                       .windowTitle = QStringLiteral("notes.txt")};
    int lookups = 0;
    // What was left of the question's time when the last control was looked for (ms, -1: forever).
    qint64 timeLeft = 0;
};

// Answers the questions about controls on the test's thread: at once, or each after `delay` of
// virtual time, one after the other; none while `stalled`, as a program that stopped answering.
class TestInspectorThread final : public InspectorThread {
public:
    explicit TestInspectorThread(test::ManualScheduler& scheduler)
        : m_scheduler(scheduler)
    {
    }
    void ask(std::function<Reply()> question) override
    {
        m_waiting.push_back(std::move(question));
        answerNext();
    }
    // It answers again, what waits first.
    void resume()
    {
        stalled = false;
        answerNext();
    }

    Scheduler::Duration delay{};
    bool stalled = false;

private:
    void answerNext()
    {
        if (stalled || m_answering.isPending() || m_waiting.empty())
            return;
        if (delay == Scheduler::Duration::zero())
            return answerFirst();
        m_answering = m_scheduler.schedule(delay, [this] { answerFirst(); });
    }
    void answerFirst()
    {
        const std::function<Reply()> question = std::move(m_waiting.front());
        m_waiting.pop_front();
        if (const Reply reply = question())
            reply();
        answerNext();
    }

    test::ManualScheduler& m_scheduler;
    std::deque<std::function<Reply()>> m_waiting;
    ScheduledTask m_answering;
};

// Text "read" from screenshots: the lines the test gives in pictures of one width, a failure for
// pictures of another, and nothing in the others. Pictures of a third width are read until the
// pool is stopped, then fail as a real recognition that is cut short does. The reading of any
// picture waits while it is held back.
class ScriptedRecognizer final : public TextRecognizer {
public:
    std::vector<RecognizedLine> recognize(const QImage& image) const override
    {
        while (heldBack && !BackgroundThreadPool::stopRequested())
            std::this_thread::yield();
        if (image.width() == failingWidth)
            throw TextRecognitionError(QStringLiteral("no language data"));
        if (image.width() == endlessWidth) {
            endlessBegun = true;
            while (!BackgroundThreadPool::stopRequested())
                std::this_thread::yield();
            throw TextRecognitionError(QStringLiteral("cancelled"));
        }
        return image.width() == textWidth ? lines : std::vector<RecognizedLine>{};
    }
    void releaseMemory() const override { ++releases; }
    std::vector<RecognizedLine> lines;
    int textWidth = -1;
    int failingWidth = -1;
    int endlessWidth = -1;
    mutable std::atomic<bool> endlessBegun = false;
    mutable std::atomic<int> releases = 0;
    std::atomic<bool> heldBack = false;
};

// What the coordinator did to its movie; shared, because the coordinator drops the recorder.
struct RecorderLog {
    int pauses = 0;
    int resumes = 0;
    int finishes = 0;
    // Tells the coordinator that the movie can no longer be written.
    std::function<void(const QString&)> writingFails;
};

// Virtual time whose wall clock can be set apart from its monotonic clock, as when the system's
// time is changed, or broken, so that no date can be written.
class ShiftableWallClock final : public Scheduler {
public:
    explicit ShiftableWallClock(test::ManualScheduler& time) : m_time(time) {}
    TimePoint now() const override { return m_time.now(); }
    QDateTime currentDateTime() const override
    {
        return brokenWallClock ? QDateTime() : m_time.currentDateTime().addSecs(wallShift);
    }
    ScheduledTask schedule(Duration delay, std::function<void()> task) override
    {
        return m_time.schedule(delay, std::move(task));
    }
    qint64 wallShift = 0; // seconds
    bool brokenWallClock = false;

private:
    test::ManualScheduler& m_time;
};

// A movie that finishes after `finishTime` of virtual time with `outcome`.
class FakeCaptureRecorder final : public CaptureRecorder {
public:
    FakeCaptureRecorder(std::shared_ptr<RecorderLog> log, test::ManualScheduler& scheduler, Outcome outcome)
        : m_log(std::move(log)), m_scheduler(scheduler), m_outcome(std::move(outcome))
    {
    }
    void pause() override { ++m_log->pauses; }
    void resume() override { ++m_log->resumes; }
    void whenWritingFails(QObject*, std::function<void(const QString&)> failed) override
    {
        m_log->writingFails = std::move(failed);
    }
    void finish(QObject*, Finished done) override
    {
        ++m_log->finishes;
        m_finishing = m_scheduler.schedule(100ms, [this, done] { done(m_outcome); });
    }

private:
    std::shared_ptr<RecorderLog> m_log;
    test::ManualScheduler& m_scheduler;
    Outcome m_outcome;
    ScheduledTask m_finishing;
};

// Writes pictures through the real store, each outcome arriving after the delay the test chose for
// it (none given: at the next turn), or failing when told to.
class DelayedScreenshotWriter final : public ScreenshotWriter {
public:
    DelayedScreenshotWriter(SessionStore store, test::ManualScheduler& scheduler)
        : m_store(std::move(store)), m_scheduler(scheduler)
    {
    }
    void write(Request request, QObject*, Done done) override
    {
        requests.push_back(request);
        Scheduler::Duration delay{};
        if (!delays.empty()) {
            delay = delays.front();
            delays.pop_front();
        }
        Outcome outcome = failing ? Outcome{std::nullopt, QStringLiteral("disk full")} : writeNow(m_store, request);
        m_pending.push_back(m_scheduler.schedule(delay, [done, outcome] { done(outcome); }));
    }

    std::deque<Scheduler::Duration> delays;
    bool failing = false;
    std::vector<Request> requests;

private:
    SessionStore m_store;
    test::ManualScheduler& m_scheduler;
    std::vector<ScheduledTask> m_pending;
};

// The listener's end of the desktop: raw events the test sends through the real event tap.
// The listener's end of the desktop: raw events the test sends through the real event tap, unless
// the desktop refuses to listen.
class FakeInputEventSource final : public InputEventSource {
public:
    FakeInputEventSource(Sink* sink, bool refuses) : m_sink(sink), m_refuses(refuses) {}
    bool start(Sink sink) override
    {
        if (m_refuses)
            return false;
        *m_sink = std::move(sink);
        return true;
    }
    void stop() override { *m_sink = nullptr; }

private:
    Sink* m_sink;
    bool m_refuses;
};

inline void PrintTo(ActionKind kind, std::ostream* out)
{
    *out << toString(kind).toStdString();
}

inline ActionTarget control(const QString& label, const QString& role = QStringLiteral("AXButton"),
                            QRectF frame = QRectF(100, 100, 80, 30))
{
    return {.label = label, .role = role, .appName = QStringLiteral("Editor"),
            .bundleID = QStringLiteral("org.example.editor"), .windowTitle = QStringLiteral("notes.txt"),
            .elementFrame = frame};
}

class CaptureCoordinatorTest : public ::testing::Test {
protected:
    static constexpr const char* ownBundle = "quillora";

    CaptureCoordinatorTest()
    {
        m_screen.displayList = {{.id = 7, .frame = QRectF(0, 0, 400, 300), .scaleFactor = 1}};
        m_screen.mainDisplay = 7;
        m_screen.pointer = QPointF(5, 5);
        m_permissionSystem->setAnswer(PermissionKind::screenRecording, PermissionStatus::granted);
        IntelligenceDiagnostics::shared().clear();
        m_coordinator = std::make_unique<CaptureCoordinator>(
            m_store, m_permissions, QString::fromLatin1(ownBundle), CloudVisualSamples::AssetLoader{},
            [this] { return m_cloud; }, [this] { return m_automaticRedaction; }, fakeDevices());
    }

    // The fakes of the desktop, in virtual time; what they are asked is recorded in the members.
    CaptureDevices fakeDevices()
    {
        return CaptureDevices{.scheduler = &m_clock,
                              .inspector = m_inspector,
                              .inspectorThread = &m_inspectorThread,
                              .screen = &m_screen,
                              .windows = &m_windows,
                              .screenshots = m_screenshots,
                              .makeMonitor =
                                  [this](EventTapMonitor::Handler handler) {
                                      m_handler = handler;
                                      return std::make_unique<EventTapMonitor>(
                                          true, std::move(handler),
                                          std::make_unique<FakeInputEventSource>(&m_rawInput, m_inputRefused),
                                          [] { return false; });
                                  },
                              .startRecorder =
                                  [this](QString path, CaptureRecorder::Request request, QObject*,
                                         CaptureRecorder::Started done) {
                                      m_recorderRequests.push_back({path, request});
                                      m_recorderStarts.push_back(m_scheduler.schedule(m_recorderStartDelay, [this, done] {
                                          if (m_recorderStartError.isEmpty())
                                              done(std::make_shared<FakeCaptureRecorder>(m_recorderLog, m_scheduler, m_movie), {});
                                          else
                                              done(nullptr, m_recorderStartError);
                                      }));
                                  },
                              .availableCapacity = [this](const QString&) { return m_capacity; },
                              .textRecognizer = m_recognizer};
    }

    // Starts capturing into a new session of the store, with a movie that finishes with `movie`.
    void begin(CaptureTarget target = CaptureTarget::activeWindow, CaptureCoordinator::StepDefaults defaults = {},
               std::optional<QRectF> region = std::nullopt, std::optional<CaptureWindowSelection> window = std::nullopt,
               CaptureRecorder::Outcome movie = {12.34, {}})
    {
        m_movie = std::move(movie);
        QFuture<void> started =
            m_coordinator->start(CaptureMode::actionDriven, target, std::move(window), region, defaults);
        wait(m_recorderStartDelay);
        ASSERT_TRUE(started.isFinished());
        ASSERT_NO_THROW(started.waitForFinished());
        ASSERT_EQ(m_coordinator->state(), CaptureCoordinator::State::capturing);
    }

    CaptureCoordinator& coordinator() { return *m_coordinator; }
    const CaptureCoordinator::StepDefaults& stepDefaults() const { return m_coordinator->m_stepDefaults; }
    // The live session as the test wants it, and a cloud answer for it.
    void replaceLive(CaptureSession session) { m_coordinator->setSession(std::move(session)); }
    void applyCloudResult(const CaptureSession& result, const CaptureSession& base)
    {
        m_coordinator->applyCloudResult(result, base);
    }
    // Waits until every manifest handed over is on disk.
    void flushManifests() { m_coordinator->m_manifests.flush(); }
    void send(const InputEvent& event) { m_handler(event); }
    void press(QPointF point, qint64 clickCount = 1, InputEvent::MouseButton button = InputEvent::MouseButton::left,
               quint64 flags = 0)
    {
        send(InputEvent::MouseDown{point, button, clickCount, flags});
    }
    void key(quint16 keyCode, bool hasText = true, bool secure = false)
    {
        send(InputEvent::KeyDown{keyCode, hasText, secure});
    }
    // Moves virtual time on, running what comes due.
    void wait(Scheduler::Duration duration = {}) { m_scheduler.advance(duration); }

    // Finishes and lets everything it waits for happen; the finished session, if any.
    std::optional<CaptureSession> finishCapture()
    {
        QFuture<std::optional<CaptureSession>> future = m_coordinator->finish();
        for (int turn = 0; turn < 100 && !future.isFinished(); ++turn)
            wait(100ms);
        EXPECT_TRUE(future.isFinished());
        return future.isFinished() ? future.result() : std::nullopt;
    }

    const CaptureSession& live() const { return *m_coordinator->session(); }
    // The activity log's lines of these operations, "level operation: message", oldest first.
    static QStringList logLines(const QStringList& operations)
    {
        QStringList lines;
        for (const IntelligenceLogEntry& entry : IntelligenceDiagnostics::shared().entries()) {
            if (operations.contains(entry.operation))
                lines.append(toString(entry.level) + u' ' + entry.operation + QStringLiteral(": ") + entry.message);
        }
        return lines;
    }
    std::vector<ActionKind> kinds() const
    {
        std::vector<ActionKind> result;
        if (m_coordinator->session()) {
            for (const CaptureStep& step : live().steps)
                result.push_back(step.kind);
        }
        return result;
    }
    CaptureSession onDisk()
    {
        flushManifests();
        return m_store.load(live().id);
    }
    QString imageFile(const QUuid& sessionID, const QString& name) const
    {
        return m_store.imagesDirectory(sessionID) + u'/' + name;
    }
    QImage picture(const CaptureStep& step) const
    {
        return QImage(imageFile(live().id, step.screenshotFile.value_or(QString())));
    }

    QTemporaryDir m_folder{test::isolatedHome() + QStringLiteral("/capture-XXXXXX")};
    SessionStore m_store{m_folder.path()};
    std::shared_ptr<test::FakePermissionSystem> m_permissionSystem = std::make_shared<test::FakePermissionSystem>();
    PermissionsService m_permissions{m_permissionSystem};
    std::optional<CloudIntelligenceConfiguration> m_cloud;
    bool m_automaticRedaction = false;
    std::optional<std::int64_t> m_capacity = std::int64_t(1) << 40;
    // How the next movie starts (after that delay, failing with that error unless it is empty) and ends.
    Scheduler::Duration m_recorderStartDelay{};
    QString m_recorderStartError;
    CaptureRecorder::Outcome m_movie{12.34, {}};
    std::vector<std::pair<QString, CaptureRecorder::Request>> m_recorderRequests;
    std::vector<ScheduledTask> m_recorderStarts;
    test::ManualScheduler m_scheduler;
    ShiftableWallClock m_clock{m_scheduler};
    std::shared_ptr<FakeCaptureInspector> m_inspector = std::make_shared<FakeCaptureInspector>();
    TestInspectorThread m_inspectorThread{m_scheduler};
    std::shared_ptr<ScriptedRecognizer> m_recognizer = std::make_shared<ScriptedRecognizer>();
    test::FakeScreenSource m_screen;
    test::FakeWindowList m_windows;
    std::shared_ptr<DelayedScreenshotWriter> m_screenshots =
        std::make_shared<DelayedScreenshotWriter>(m_store, m_scheduler);
    std::shared_ptr<RecorderLog> m_recorderLog = std::make_shared<RecorderLog>();
    EventTapMonitor::Handler m_handler;
    InputEventSource::Sink m_rawInput;
    bool m_inputRefused = false;
    std::unique_ptr<CaptureCoordinator> m_coordinator;
};

} // namespace qv
