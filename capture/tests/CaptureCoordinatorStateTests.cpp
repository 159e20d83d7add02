// The capture coordinator's states, its input dispatch, pausing and finishing.
#include "CaptureCoordinatorTest.h"

#include "IntelligenceDiagnostics.h"
#include "KeyCodes.h"
#include "OwnWindows.h"
#include "QVLocalized.h"
#include "RegisteredHotKeys.h"
#include "StepTitler.h"

namespace qv {
namespace {

using State = CaptureCoordinator::State;
using Button = InputEvent::MouseButton;

const QPointF savePoint(120, 110);
const QPointF openPoint(300, 200);

class CaptureStateTest : public CaptureCoordinatorTest {
protected:
    CaptureStateTest()
    {
        m_inspector->place(savePoint, control(QStringLiteral("Save")));
        m_inspector->place(openPoint, control(QStringLiteral("Open"), QStringLiteral("AXButton"), QRectF(280, 190, 60, 20)));
        m_inspector->focused = control(QStringLiteral("Body"), QStringLiteral("AXTextArea"));
    }

    std::optional<IntelligenceLogEntry> lastLogEntry(const QString& operation) const
    {
        const auto& entries = IntelligenceDiagnostics::shared().entries();
        for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
            if (entry->operation == operation)
                return *entry;
        }
        return std::nullopt;
    }
};

TEST_F(CaptureStateTest, OperationsActOnlyInTheirStatesAndSaySoWhenTheyDoNot)
{
    // Idle: nothing to pause, resume, finish, undo or shoot.
    EXPECT_FALSE(coordinator().pause());
    EXPECT_FALSE(coordinator().resume());
    EXPECT_FALSE(coordinator().undoLastStep());
    EXPECT_FALSE(coordinator().captureManualStep());
    EXPECT_EQ(finishCapture(), std::nullopt);
    EXPECT_EQ(coordinator().state(), State::idle);

    begin();
    EXPECT_EQ(coordinator().state(), State::capturing);
    EXPECT_FALSE(coordinator().resume());
    EXPECT_TRUE(coordinator().pause());
    EXPECT_EQ(coordinator().state(), State::paused);
    EXPECT_FALSE(coordinator().pause());
    EXPECT_FALSE(coordinator().captureManualStep());
    EXPECT_TRUE(coordinator().undoLastStep()); // queued: the chain may still hold a step
    EXPECT_TRUE(coordinator().resume());
    EXPECT_EQ(coordinator().state(), State::capturing);
    EXPECT_EQ(m_recorderLog->pauses, 1);
    EXPECT_EQ(m_recorderLog->resumes, 1);

    // While finishing, every call but undo is refused, and a second finish gives nothing.
    QFuture<std::optional<CaptureSession>> first = coordinator().finish();
    EXPECT_EQ(coordinator().state(), State::finishing);
    EXPECT_FALSE(coordinator().pause());
    EXPECT_FALSE(coordinator().resume());
    EXPECT_FALSE(coordinator().captureManualStep());
    QFuture<std::optional<CaptureSession>> second = coordinator().finish();
    ASSERT_TRUE(second.isFinished());
    EXPECT_EQ(second.result(), std::nullopt);
    wait(1s);
    ASSERT_TRUE(first.isFinished());
    EXPECT_TRUE(first.result().has_value());
    EXPECT_EQ(coordinator().state(), State::idle);
    EXPECT_EQ(coordinator().session(), std::nullopt);
    EXPECT_FALSE(coordinator().canUndo());
}

TEST_F(CaptureStateTest, ASecondPressBelongsToTheClickStrictlyInsideTheDoubleClickWindow)
{
    struct Case {
        const char* name;
        Scheduler::Duration after;
        QPointF offset;
        qint64 clickCount;
        Button button;
        quint64 flags;
        std::vector<ActionKind> steps;
    };
    const std::vector<Case> cases{
        {"double click", 300ms, {3, 0}, 2, Button::left, 0, {ActionKind::doubleClick}},
        {"just inside", 349ms, {7.9, 0}, 2, Button::left, 0, {ActionKind::doubleClick}},
        {"0.35 s is too late", 350ms, {2, 0}, 2, Button::left, 0, {ActionKind::click, ActionKind::doubleClick}},
        {"8 points is too far", 100ms, {8, 0}, 2, Button::left, 0, {ActionKind::click, ActionKind::doubleClick}},
        {"right button inside", 100ms, {2, 0}, 1, Button::right, 0, {ActionKind::click}},
        {"Control inside", 100ms, {2, 0}, 2, Button::left, EventFlag::control, {ActionKind::click}},
        {"count 1 inside", 100ms, {2, 0}, 1, Button::left, 0, {ActionKind::click}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        begin();
        press(savePoint);
        wait(test.after);
        m_inspector->place(savePoint + test.offset, control(QStringLiteral("Save")));
        press(savePoint + test.offset, test.clickCount, test.button, test.flags);
        wait(1s);
        EXPECT_EQ(kinds(), test.steps);
        finishCapture();
    }
}

TEST_F(CaptureStateTest, TheThirdPressOfATripleClickAndPressesAfterANonStepMakeNothing)
{
    begin();
    press(savePoint);
    wait(200ms);
    press(savePoint, 2);
    wait(200ms);
    press(savePoint, 3); // within 0.35 s of the upgrade: asks again, the step stays a double click
    wait(1s);
    EXPECT_EQ(kinds(), std::vector{ActionKind::doubleClick});

    // A press on the window behind the controls makes no step, and neither does a double click
    // following it at once.
    const QPointF blank(10, 280);
    m_inspector->place(blank, {.role = QStringLiteral("AXWindow"), .appName = QStringLiteral("Editor")});
    press(blank);
    wait(100ms);
    press(blank, 2);
    wait(1s);
    EXPECT_EQ(kinds(), std::vector{ActionKind::doubleClick});
}

TEST_F(CaptureStateTest, APressIsNamedAfterWhatLayUnderTheRestingPointer)
{
    begin();
    const QPointF okPoint(200, 150);
    m_inspector->place(okPoint, control(QStringLiteral("OK")));
    send(InputEvent::MouseMoved{okPoint});
    wait(300ms);
    // The dialog closes on the press, before anyone can ask what was pressed.
    m_inspector->place(okPoint, control(QStringLiteral("Document"), QStringLiteral("AXTextArea")));
    press(okPoint);
    wait(1s);
    ASSERT_EQ(kinds(), std::vector{ActionKind::click});
    EXPECT_EQ(live().steps.front().target.label, QStringLiteral("OK"));
}

TEST_F(CaptureStateTest, TheButtonAndControlDecideTheKindOfAClick)
{
    struct Case {
        Button button;
        quint64 flags;
        qint64 clickCount;
        ActionKind kind;
    };
    const std::vector<Case> cases{
        {Button::middle, EventFlag::control, 2, ActionKind::middleClick},
        {Button::right, 0, 1, ActionKind::rightClick},
        {Button::left, EventFlag::control, 1, ActionKind::rightClick},
        {Button::left, EventFlag::control, 2, ActionKind::rightClick},
        {Button::left, 0, 2, ActionKind::doubleClick},
        {Button::left, 0, 1, ActionKind::click},
    };
    begin();
    std::vector<ActionKind> expected;
    for (const Case& test : cases) {
        press(savePoint, test.clickCount, test.button, test.flags);
        expected.push_back(test.kind);
        wait(1s); // apart in time, so that none belongs to the one before
    }
    EXPECT_EQ(kinds(), expected);
}

TEST_F(CaptureStateTest, AShortcutRepeatedWithinASecondMakesOneStep)
{
    begin();
    const Scheduler::Duration gaps[] = {0ms, 500ms, 500ms, 999ms, 1200ms};
    for (const Scheduler::Duration gap : gaps) {
        wait(gap);
        send(InputEvent::Shortcut{1, EventFlag::control, {}});
    }
    wait(1s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::shortcut, ActionKind::shortcut}));
    const QString name = StepTitler::shortcutName(1, EventFlag::control);
    const CaptureStep& step = live().steps.front();
    EXPECT_EQ(step.keyboardShortcut, name);
    EXPECT_EQ(step.title, QVLocalized("title.shortcut", name));
    // The focused control is described without its label.
    EXPECT_EQ(step.target.label, std::nullopt);
    EXPECT_EQ(step.target.role, QStringLiteral("AXTextArea"));
}

TEST_F(CaptureStateTest, TheProgramsOwnWindowsAndHotKeysMakeNoStep)
{
    begin();
    m_inspector->place(savePoint, {.label = QStringLiteral("Pause"), .role = QStringLiteral("AXButton"),
                                   .bundleID = QString::fromLatin1(ownBundle)});
    press(savePoint);
    m_inspector->focused.bundleID = QString::fromLatin1(ownBundle);
    send(InputEvent::Shortcut{1, EventFlag::control, {}});
    key(0);
    wait(3s);
    EXPECT_TRUE(kinds().empty());

    // A registered hot key pressed anywhere never reaches the guide, through the real listener.
    m_inspector->focused = control(QStringLiteral("Body"), QStringLiteral("AXTextArea"));
    RegisteredHotKeys::add(6, EventFlag::option | EventFlag::command);
    SystemInputEvent hotKey;
    hotKey.type = SystemInputEvent::Type::keyDown;
    hotKey.keyCode = 6;
    hotKey.flags = EventFlag::option | EventFlag::command;
    m_rawInput(hotKey);
    hotKey.flags = EventFlag::control;
    m_rawInput(hotKey); // the same key with other modifiers is the user's
    RegisteredHotKeys::clear();
    wait(1s);
    ASSERT_EQ(kinds(), std::vector{ActionKind::shortcut});
    EXPECT_EQ(live().steps.front().keyboardShortcut, StepTitler::shortcutName(6, EventFlag::control));
}

// The focus may lie with another program, as with the desktop's panel that shows the program's tray
// menu: what counts is that a menu or window of the program takes the keys.
TEST_F(CaptureStateTest, KeysIntoAMenuOfTheProgramAndTheKeyThatClosesItMakeNoStep)
{
    begin();
    const int menu = 0;
    const auto now = [] { return std::chrono::steady_clock::now(); };
    OwnWindows::takeKeyboard(&menu);
    send(InputEvent::Shortcut{KeyCode::downArrow, 0, {}, now()});
    key(0);
    const auto closingKey = now();
    OwnWindows::releaseKeyboard(&menu);
    send(InputEvent::Shortcut{KeyCode::escape, 0, {}, closingKey}); // handled once the menu has closed
    wait(3s);
    EXPECT_TRUE(kinds().empty());

    // A key that came after the menu closed, and one whose moment is unknown, are the user's.
    send(InputEvent::Shortcut{KeyCode::escape, 0, {}, now() + 1s});
    wait(1s);
    send(InputEvent::KeyDown{0, true, false, {}});
    wait(3s);
    EXPECT_EQ(kinds(), (std::vector{ActionKind::shortcut, ActionKind::typing}));
}

// A panel may announce the tray menu and never show it, or close it without a word: the menu's hold
// must not outlive a capture's start or the next click.
TEST_F(CaptureStateTest, ATrayMenuThatNeverSaysItClosedHoldsTheKeysOnlyUntilTheNextClick)
{
    const int announced = 0, openAtStart = 0;
    OwnWindows::takeKeyboardUntilPress(&openAtStart);
    begin();
    EXPECT_FALSE(OwnWindows::holdsKeyboard({})) << "a capture's start ends the hold";

    OwnWindows::takeKeyboardUntilPress(&announced);
    send(InputEvent::Shortcut{KeyCode::downArrow, 0, {}});
    press(savePoint);
    send(InputEvent::Shortcut{KeyCode::escape, 0, {}});
    wait(3s);
    EXPECT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::shortcut}));
    OwnWindows::releaseKeyboard(&announced);
}

TEST_F(CaptureStateTest, EveryEventIsIgnoredWhilePausedOrIdle)
{
    const auto everything = [this] {
        press(savePoint);
        send(InputEvent::DragEnded{savePoint, openPoint});
        key(0);
        key(KeyCode::deleteKey, false);
        send(InputEvent::Shortcut{1, EventFlag::control, {}});
        send(InputEvent::Scroll{savePoint, 3});
        send(InputEvent::MouseMoved{openPoint});
        wait(5s); // long enough for a typing run, a scroll and a hover to come due
    };
    begin();
    wait(3s);
    coordinator().pause();
    everything();
    EXPECT_TRUE(kinds().empty());
    EXPECT_EQ(coordinator().stepCount(), 0);

    finishCapture();
    everything();
    EXPECT_EQ(coordinator().stepCount(), 0);
    EXPECT_EQ(m_screenshots->requests.size(), 0u);
}

TEST_F(CaptureStateTest, PausedTimeIsLeftOutOfRecordingTimesOnAMonotonicClock)
{
    begin();
    wait(2s);
    press(savePoint);
    wait(1s);
    coordinator().pause();
    wait(3s);
    m_clock.wallShift = -3600; // the system's clock is set back meanwhile
    coordinator().resume();
    wait(4s);
    press(openPoint);
    wait(1s);
    ASSERT_EQ(live().steps.size(), 2u);
    EXPECT_DOUBLE_EQ(*live().steps[0].recordingTime, 2.0);
    // 2 + 1 + 3 + 4 s after the start, 3 s of them paused.
    EXPECT_DOUBLE_EQ(*live().steps[1].recordingTime, 7.0);
    EXPECT_EQ(live().steps[0].capturedAt.msecsTo(live().steps[1].capturedAt), 8000 - 3600 * 1000);
}

TEST_F(CaptureStateTest, FinishWritesWhatWasQueuedClosesTheMovieAndSavesTheFinishedSession)
{
    begin(CaptureTarget::activeWindow, {.mergeKeystrokes = true});
    m_screenshots->delays = {2s}; // a slow picture: finishing must wait for it
    press(savePoint);
    key(0);
    key(1); // a typing run in progress becomes the last step
    std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(finished->isFinished);
    ASSERT_EQ(finished->steps.size(), 2u);
    EXPECT_EQ(finished->steps[0].kind, ActionKind::click);
    EXPECT_EQ(finished->steps[0].screenshotFile, QStringLiteral("step-0001.png"));
    EXPECT_EQ(finished->steps[1].kind, ActionKind::typing);
    EXPECT_EQ(finished->recordingFile, QStringLiteral("recording.mov"));
    EXPECT_EQ(finished->recordingDuration, 12.34);
    EXPECT_EQ(m_recorderLog->finishes, 1);

    const CaptureSession stored = m_store.load(finished->id);
    EXPECT_TRUE(stored.isFinished);
    EXPECT_EQ(stored.steps.size(), 2u);
    const auto logged = lastLogEntry(QStringLiteral("recording"));
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->level, IntelligenceLogLevel::success);
    EXPECT_EQ(logged->message, QStringLiteral("Saved · 12.3 s · ") + uuidText(finished->id));

    // The finished capture's figures stay on show until the next start.
    EXPECT_EQ(coordinator().stepCount(), 2);
    EXPECT_TRUE(coordinator().lastStepTitle().has_value());
    EXPECT_EQ(finishCapture(), std::nullopt);
}

TEST_F(CaptureStateTest, AMovieThatCannotBeFinishedIsNoLongerNamedByTheGuide)
{
    begin(CaptureTarget::activeWindow, {}, std::nullopt, std::nullopt, {std::nullopt, QStringLiteral("encoder gone")});
    coordinator().pause(); // finished from the paused state
    std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished.has_value());
    EXPECT_TRUE(finished->isFinished);
    EXPECT_EQ(finished->recordingFile, std::nullopt);
    EXPECT_EQ(finished->recordingDuration, std::nullopt);
    EXPECT_EQ(m_store.load(finished->id).recordingFile, std::nullopt);
    EXPECT_EQ(coordinator().lastError(), QVLocalized("capture.error.videoFinalize", QStringLiteral("encoder gone")));
    const auto logged = lastLogEntry(QStringLiteral("recording"));
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->level, IntelligenceLogLevel::error);
    EXPECT_EQ(logged->message, QStringLiteral("Save failed · encoder gone"));
}

TEST_F(CaptureStateTest, AMovieCutShortByAFailedWriteStaysWithWhatWasWritten)
{
    begin(CaptureTarget::activeWindow, {}, std::nullopt, std::nullopt, {4.5, QStringLiteral("No space left on device")});
    std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished.has_value());
    EXPECT_EQ(finished->recordingFile, QStringLiteral("recording.mov"));
    EXPECT_EQ(finished->recordingDuration, 4.5);
    EXPECT_EQ(coordinator().lastError(), QVLocalized("capture.error.videoWrite", QStringLiteral("No space left on device")));
    const auto logged = lastLogEntry(QStringLiteral("recording"));
    ASSERT_TRUE(logged.has_value());
    EXPECT_EQ(logged->level, IntelligenceLogLevel::error);
    EXPECT_EQ(logged->message, QStringLiteral("Cut short · No space left on device"));
}

TEST_F(CaptureStateTest, AManifestThatCannotBeSavedIsReportedNeverTakenForSuccess)
{
    begin();
    const QUuid id = live().id;
    press(savePoint);
    wait(1s);
    flushManifests();
    // The guide's folder disappears under the capture (a removed disk, a full one).
    m_store.deleteSession(id);
    press(openPoint);
    wait(1s);
    const QString saveFailed = QVLocalized("capture.error.saveFailed", QString());
    EXPECT_TRUE(test::waitUntil([&] { return coordinator().lastError()->startsWith(saveFailed); }));
    EXPECT_EQ(coordinator().state(), State::capturing); // the capture goes on

    std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished.has_value()); // the author keeps what was captured ...
    EXPECT_EQ(finished->steps.size(), 2u);
    const auto logged = lastLogEntry(QStringLiteral("capture"));
    ASSERT_TRUE(logged.has_value()); // ... and is told that it is not on disk
    EXPECT_EQ(logged->level, IntelligenceLogLevel::error);
    EXPECT_TRUE(logged->message.startsWith(QStringLiteral("Save failed · ")));
    EXPECT_TRUE(coordinator().lastError().has_value());
}

} // namespace
} // namespace qv
