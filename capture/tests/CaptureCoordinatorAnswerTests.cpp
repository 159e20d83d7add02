// The capture coordinator when programs answer the questions about their controls late or not at
// all: steps are still made, in input order, and a state read after a press decides no skip.
#include "CaptureCoordinatorTest.h"

#include "KeyCodes.h"
#include "QVLocalized.h"
#include "StepTitler.h"

#include <QFile>

namespace qv {
namespace {

const QPointF savePoint(120, 110);
const QPointF boxPoint(200, 160);

class CaptureAnswerTest : public CaptureCoordinatorTest {
protected:
    CaptureAnswerTest()
    {
        m_inspector->place(savePoint, control(QStringLiteral("Save")));
        m_inspector->focused = control(QStringLiteral("Name"), QStringLiteral("AXTextField"), QRectF(60, 60, 200, 24));
    }

    const CaptureStep& step(std::size_t index) const { return live().steps.at(index); }
    // A press the listener saw `early` before it reached the coordinator.
    void pressSeenEarlier(QPointF point, Scheduler::Duration early)
    {
        send(InputEvent::MouseDown{point, InputEvent::MouseButton::left, 1, 0, m_scheduler.now() - early});
    }
    // The click title that names nothing but the application the window system knows.
    static QString titleInEditor() { return QVLocalized("title.inApp", QVLocalized("title.verb.click"), QStringLiteral("Editor")); }
};

// A program that stops answering: its clicks, keys and shortcuts are still steps, made once their
// questions' time is up, with what the window system knows (the application, the window) and their
// pictures; the end of the capture waits for no answer.
TEST_F(CaptureAnswerTest, AProgramThatStopsAnsweringStillGetsItsStepsAndTheCaptureEndsAtOnce)
{
    begin();
    m_inspectorThread.stalled = true;
    press(savePoint);
    EXPECT_EQ(coordinator().stepCount(), 1); // counted at once
    key(0);
    send(InputEvent::Shortcut{1, EventFlag::control, savePoint});
    wait(10s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::typing, ActionKind::shortcut}));
    EXPECT_EQ(step(0).title, titleInEditor());
    EXPECT_EQ(step(0).target.appName, QStringLiteral("Editor"));
    EXPECT_EQ(step(0).target.windowTitle, QStringLiteral("notes.txt"));
    EXPECT_EQ(step(0).actionPoint, savePoint);
    EXPECT_FALSE(step(0).isSkipped);
    EXPECT_TRUE(step(0).screenshotFile);
    EXPECT_EQ(step(1).title, QVLocalized("title.typing.text"));
    EXPECT_EQ(step(2).title, QVLocalized("title.shortcut", QStringLiteral("Ctrl+S")));
    EXPECT_EQ(coordinator().stepCount(), 3);

    press(savePoint + QPointF(60, 0));
    QFuture<std::optional<CaptureSession>> finished = coordinator().finish();
    wait(400ms); // the movie takes 100 ms; no question is waited for beyond 300 ms
    ASSERT_TRUE(finished.isFinished());
    ASSERT_TRUE(finished.result());
    EXPECT_EQ(finished.result()->steps.size(), 4u);
}

// Answers that come back slowly: the steps keep the order of the input, and each is titled from
// its answer.
TEST_F(CaptureAnswerTest, SlowAnswersKeepTheStepsInInputOrder)
{
    const QPointF openPoint = savePoint + QPointF(60, 0);
    m_inspector->place(openPoint, control(QStringLiteral("Open")));
    begin();
    m_inspectorThread.delay = 200ms;
    press(savePoint);
    key(0);
    press(openPoint);
    wait(5s);
    ASSERT_EQ(kinds(), (std::vector{ActionKind::click, ActionKind::typing, ActionKind::click}));
    EXPECT_EQ(step(0).title, StepTitler::title(ActionKind::click, control(QStringLiteral("Save"))));
    EXPECT_EQ(step(1).title, QVLocalized("title.typing.labelled", QStringLiteral("Name")));
    EXPECT_EQ(step(2).title, StepTitler::title(ActionKind::click, control(QStringLiteral("Open"))));
    EXPECT_EQ(step(0).screenshotFile, QStringLiteral("step-0001.png"));
    EXPECT_EQ(step(2).screenshotFile, QStringLiteral("step-0003.png"));
}

// The program answers a press on the screen before it answers the question about its control (a
// menu item closes its menu): the step's picture is the screen as the press found it, also for a
// program that never answers.
TEST_F(CaptureAnswerTest, AStepAnsweredLateShowsTheScreenAsThePressFoundIt)
{
    begin();
    for (const bool stalled : {false, true}) {
        SCOPED_TRACE(stalled ? "no answer" : "a late answer");
        m_inspectorThread.delay = 200ms;
        m_inspectorThread.stalled = stalled;
        m_screen.deliver(0, qRgb(200, 0, 0));
        press(savePoint);
        m_screen.deliver(0, qRgb(0, 0, 200));
        wait(5s);
        ASSERT_FALSE(live().steps.empty());
        EXPECT_EQ(picture(live().steps.back()).pixel(10, 10), qRgb(200, 0, 0));
    }
}

// A press whose control is known only once it is answered: a control not worth a step, or one of
// the program's own windows, leaves no step, and a press the answer calls the same control as the
// hover before it takes the hover's place.
TEST_F(CaptureAnswerTest, APressAnsweredLateIsHeldToTheRulesOfAPress)
{
    const QPointF blank(30, 280);
    m_inspector->place(blank, {.role = QStringLiteral("AXWindow"), .appName = QStringLiteral("Editor")});
    begin();
    m_inspectorThread.delay = 100ms;
    press(blank);
    wait(1s);
    EXPECT_TRUE(live().steps.empty());
    EXPECT_EQ(coordinator().stepCount(), 0);

    m_inspector->known.bundleID = QString::fromLatin1(ownBundle);
    press(savePoint);
    wait(1s);
    EXPECT_TRUE(live().steps.empty()) << "a press on the program's own window";
    m_inspector->known.bundleID = QStringLiteral("org.example.editor");

    // The pointer rests on Save long enough for a hover, then presses it.
    send(InputEvent::MouseMoved{savePoint + QPointF(60, 0)});
    for (int i = 1; i <= 5; ++i)
        send(InputEvent::MouseMoved{savePoint + QPointF(60 - i * 12, 0)});
    wait(2500ms);
    ASSERT_EQ(kinds(), std::vector{ActionKind::dwell});
    m_inspectorThread.stalled = true; // the press is answered only after it was handled
    press(savePoint);
    m_inspectorThread.resume();
    wait(2s);
    ASSERT_EQ(kinds(), std::vector{ActionKind::click});
    EXPECT_EQ(step(0).target.label, QStringLiteral("Save"));
}

// A program's answer is looked for only as long as the press waits for it (2 s, and 4 s more while
// the program is still answering): the inspection knows the time left, what the question waited to
// be asked included, and the walks of the program's controls stop there.
TEST_F(CaptureAnswerTest, APressIsLookedIntoOnlyAsLongAsItWaits)
{
    begin();
    m_inspectorThread.delay = 500ms;
    press(savePoint);
    wait(600ms); // the press's question only
    EXPECT_GT(m_inspector->timeLeft, 5400);
    EXPECT_LE(m_inspector->timeLeft, 5500);
    EXPECT_TRUE(InspectionDeadline::current().isForever()) << "outside a question";
}

// The state a step records of its control is the one it had at the press. Read only after the
// program acted on the press, it may be the state the press made, so it is not known: a check box
// turned on is not taken for one that stayed as it was, and a tab just opened not for one that was
// open already.
TEST_F(CaptureAnswerTest, AStateReadAfterThePressDecidesNoSkip)
{
    struct Case {
        const char* name;
        ActionTarget after; // what the program shows once it has acted
    };
    ActionTarget ticked = control(QStringLiteral("Wrap"), QStringLiteral("AXCheckBox"));
    ticked.isSelected = true;
    ActionTarget openTab = control(QStringLiteral("Layout"), QStringLiteral("AXRadioButton"));
    openTab.isSelected = true;
    ActionTarget greyedOut = control(QStringLiteral("Apply"), QStringLiteral("AXButton"));
    greyedOut.isEnabled = false;
    for (const Case& test : {Case{"check box", ticked}, Case{"tab", openTab}, Case{"button that greys itself out", greyedOut}}) {
        SCOPED_TRACE(test.name);
        begin();
        m_inspector->place(boxPoint, test.after);
        pressSeenEarlier(boxPoint, 80ms);
        wait(2s);
        ASSERT_EQ(live().steps.size(), 1u);
        EXPECT_EQ(step(0).target.label, test.after.label);
        EXPECT_EQ(step(0).target.isSelected, std::nullopt);
        EXPECT_EQ(step(0).target.isEnabled, std::nullopt);
        EXPECT_FALSE(step(0).isOutcomeUnchangedConfirmed);
        EXPECT_FALSE(step(0).isSkipped) << step(0).intelligence->reason.value_or(QString()).toStdString();
        finishCapture();
    }

    // Read while the pointer rested on it, before the press: an open tab pressed again is known to
    // have been open, and the step is left out.
    begin();
    m_inspector->place(boxPoint, openTab);
    send(InputEvent::MouseMoved{boxPoint});
    wait(300ms);
    pressSeenEarlier(boxPoint, 10ms);
    wait(2s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(step(0).target.isSelected, true);
    EXPECT_TRUE(step(0).isSkipped);
}

// A quick click on a menu item whose dialog opens over the place before the question about the
// press is answered: the answer names a control of the dialog, not the press's, so the step is
// named from what the window system told of the place at the press.
TEST_F(CaptureAnswerTest, AnAnswerFromTheDialogThePressOpenedDoesNotNameItsStep)
{
    const WindowInfo notes{.id = 1, .title = QStringLiteral("notes.txt"), .frame = {}, .isOnScreen = true};
    const WindowInfo dialog{.id = 2, .title = QStringLiteral("Format Cells"), .frame = {}, .isOnScreen = true};
    ActionTarget all = control(QStringLiteral("All"), QStringLiteral("AXRadioButton"));
    all.windowTitle = dialog.title;
    m_inspector->place(boxPoint, all);
    m_windows.list = {notes};
    begin();
    m_inspectorThread.delay = 100ms;
    press(boxPoint);
    m_windows.list = {dialog, notes};
    m_inspector->known.windowTitle = dialog.title;
    wait(2s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(step(0).title, titleInEditor());
    EXPECT_EQ(step(0).target.windowTitle, notes.title);
    EXPECT_FALSE(step(0).isSkipped);
}

// A check box whose state at the press is not known and that turns on only after the first look
// after the press: the later look that sees it turned on is the step's outcome.
TEST_F(CaptureAnswerTest, AnOutcomeSeenLateIsKeptThoughTheStateAtThePressIsUnknown)
{
    ActionTarget box = control(QStringLiteral("Notify me"), QStringLiteral("AXCheckBox"));
    box.isSelected = false;
    begin();
    m_inspector->place(boxPoint, box);
    pressSeenEarlier(boxPoint, 80ms);
    wait(150ms);
    box.isSelected = true;
    m_inspector->place(boxPoint, box);
    wait(2s);
    ASSERT_EQ(live().steps.size(), 1u);
    EXPECT_EQ(step(0).target.isSelected, std::nullopt);
    ASSERT_TRUE(step(0).outcomeTarget);
    EXPECT_EQ(step(0).outcomeTarget->isSelected, true);
    EXPECT_FALSE(step(0).isSkipped);
}

// A switch whose side at the press is not known is titled by the side the looks after the click find
// it on (a click flips it), the last look that saw it turn included; with no side seen, it is toggled.
TEST_F(CaptureAnswerTest, ASwitchWhoseSideAtThePressIsUnknownIsTitledByItsOutcome)
{
    struct Case {
        const char* name;
        std::optional<bool> firstSeen;
        std::optional<bool> laterSeen; // after the first look after the click
        const char* verb;
    };
    for (const Case& test : {Case{"seen on", true, true, "title.verb.turnOn"},
                             Case{"seen off", false, false, "title.verb.turnOff"},
                             Case{"turned on late", false, true, "title.verb.turnOn"},
                             Case{"side never seen", std::nullopt, std::nullopt, "title.verb.toggle"}}) {
        SCOPED_TRACE(test.name);
        ActionTarget dark = control(QStringLiteral("Dark Style"), QStringLiteral("AXCheckBox"));
        dark.subrole = QStringLiteral("AXSwitch");
        dark.isSelected = test.firstSeen;
        begin();
        m_inspector->place(boxPoint, dark);
        pressSeenEarlier(boxPoint, 80ms);
        wait(150ms);
        dark.isSelected = test.laterSeen;
        m_inspector->place(boxPoint, dark);
        wait(2s);
        ASSERT_EQ(live().steps.size(), 1u);
        EXPECT_EQ(step(0).target.isSelected, std::nullopt);
        const QString title = QVLocalized("title.labelled", QVLocalized(test.verb), QStringLiteral("Dark Style"));
        EXPECT_EQ(step(0).title, title);
        EXPECT_EQ(coordinator().lastStepTitle(), title);
        EXPECT_FALSE(step(0).isSkipped);
        finishCapture();
    }
}

} // namespace
} // namespace qv
