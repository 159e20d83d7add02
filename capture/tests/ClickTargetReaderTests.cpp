#include "ClickTargetReader.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <utility>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A screen whose control under the pointer the test changes, counting every reading. A reading
// describes the control as it is when the reading begins and is answered `answerTime` later (at
// once when zero), or never while the program hangs.
struct Screen {
    explicit Screen(test::ManualScheduler& scheduler)
        : scheduler(scheduler)
    {
    }

    void read(QPointF, std::function<void(ClickTargetReader::Answer)> answered)
    {
        ++reads;
        if (hangs)
            return;
        ActionTarget target;
        if (unanswered > 0) {
            --unanswered;
        } else {
            target.label = label;
            target.role = role;
            target.isSelected = checked;
            target.windowTitle = windowTitle;
        }
        const Scheduler::TimePoint askedAt = scheduler.now();
        const auto answer = [this, answered, target, askedAt] { answered({target, askedAt, scheduler.now()}); };
        if (answerTime == Scheduler::Duration::zero())
            answer();
        else
            pending.push_back(scheduler.schedule(answerTime, answer));
    }

    test::ManualScheduler& scheduler;
    QString label = QStringLiteral("OK");
    QString role = QStringLiteral("AXCheckBox");
    bool checked = false;
    // The title of the window the control lies in, and the windows the window system shows.
    QString windowTitle = QStringLiteral("Sheet 1");
    std::vector<WindowInfo> windows;
    int reads = 0;
    // How many readings from now on find no control, as when the program answers too late.
    int unanswered = 0;
    bool hangs = false;
    Scheduler::Duration answerTime{};
    std::vector<ScheduledTask> pending;
};

class ClickTargetReaderTest : public ::testing::Test {
public:
    // The press's target once it is known.
    std::optional<ActionTarget> pressAt(QPointF point, Scheduler::TimePoint pressedAt = {})
    {
        const std::shared_ptr<PendingTarget> target = reader.targetAtPress(point, pressedAt);
        EXPECT_TRUE(target->isSettled());
        return target->target();
    }

    test::ManualScheduler scheduler;
    Screen screen{scheduler};
    ClickTargetReader reader{[this](QPointF point, Scheduler::Duration deadline, Scheduler::Duration patience,
                                    std::function<void(ClickTargetReader::Answer)> answered) {
                                 waitedAtMost = deadline + patience;
                                 screen.read(point, std::move(answered));
                             },
                             scheduler, ClickTargetReader::Timing{}, [this] { return screen.windows; }};
    const QPointF button{100, 100};
    // How long the last reading was waited for at most, its program still answering.
    Scheduler::Duration waitedAtMost{};
};

TEST_F(ClickTargetReaderTest, APressAfterTheProgramReactedStillNamesTheControlUnderTheRestingPointer)
{
    reader.pointerMoved(button);
    scheduler.advance(250ms);
    ASSERT_EQ(screen.reads, 1);
    const auto pressedAt = scheduler.now() + 10ms;
    // The dialog closed on the quick click before the press was handled.
    screen.label = QStringLiteral("Page behind");
    scheduler.advance(30ms);
    EXPECT_EQ(pressAt(button, pressedAt)->label, "OK");
    EXPECT_EQ(screen.reads, 1);
}

TEST_F(ClickTargetReaderTest, APressIsReadAtOnceWhenNoCurrentReadingFitsIt)
{
    struct Case {
        const char* name;
        std::function<void(ClickTargetReaderTest&)> before;
        QPointF press;
    };
    const std::vector<Case> cases{
        {"pointer still travelling", [](auto& t) { t.scheduler.advance(100ms); }, {100, 100}},
        {"press elsewhere", [](auto& t) { t.scheduler.advance(250ms); }, {120, 100}},
        {"key typed since", [](auto& t) { t.scheduler.advance(250ms); t.reader.otherInput(); }, {100, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen.reads = 0;
        screen.label = QStringLiteral("OK");
        reader.reset();
        reader.pointerMoved(button);
        c.before(*this);
        screen.label = QStringLiteral("Now");
        const int readsBefore = screen.reads;
        EXPECT_EQ(pressAt(c.press, scheduler.now())->label, "Now");
        EXPECT_EQ(screen.reads, readsBefore + 1);
    }
}

TEST_F(ClickTargetReaderTest, AReadingBegunAfterThePressIsNotUsed)
{
    reader.pointerMoved(button);
    const auto pressedAt = scheduler.now() + 190ms;
    scheduler.advance(250ms); // the reading ran while the press was already on its way
    screen.label = QStringLiteral("Now");
    EXPECT_EQ(pressAt(button, pressedAt)->label, "Now");
}

// A press tells the state its control had before it: a check box the press turns on was off. Only
// a reading answered before the press knows that state; a later one may already see the state the
// press made, so the state stays unknown.
TEST_F(ClickTargetReaderTest, OnlyAReadingAnsweredBeforeThePressTellsTheControlsState)
{
    // Answered before the press.
    reader.pointerMoved(button);
    scheduler.advance(250ms);
    screen.checked = true; // the press turned it on
    std::optional<ActionTarget> pressed = pressAt(button, scheduler.now());
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->isSelected, false);

    // Begun before the press, answered after it (a slow program): its name, not its state.
    screen.checked = false;
    screen.answerTime = 300ms;
    reader.reset();
    reader.pointerMoved(button);
    scheduler.advance(250ms); // asked at 200 ms, answered at 500 ms
    const std::shared_ptr<PendingTarget> slow = reader.targetAtPress(button, scheduler.now());
    EXPECT_FALSE(slow->isSettled());
    scheduler.advance(300ms);
    ASSERT_TRUE(slow->isSettled() && slow->target());
    EXPECT_EQ(slow->target()->label, "OK");
    EXPECT_EQ(slow->target()->isSelected, std::nullopt);

    // While the pointer rests, its control is read again and again: a press that comes while the
    // next reading is under way takes the state from the one answered before.
    screen.checked = false;
    reader.reset();
    reader.pointerMoved(button);
    scheduler.advance(1600ms); // readings asked at 200 ms (answered at 500 ms) and at 1500 ms
    screen.checked = true;
    const std::shared_ptr<PendingTarget> resting = reader.targetAtPress(button, scheduler.now());
    ASSERT_TRUE(resting->isSettled() && resting->target());
    EXPECT_EQ(resting->target()->isSelected, false);

    // Read only after the press: its state may be the new one.
    screen.answerTime = {};
    reader.reset();
    const auto pressedAt = scheduler.now();
    scheduler.advance(80ms); // the listener handed the press on late
    pressed = pressAt(button, pressedAt);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->label, "OK");
    EXPECT_EQ(pressed->isSelected, std::nullopt);
}

// A busy program that does not answer in time: the reading that found no control is tried again soon,
// and a press never takes it for the control.
TEST_F(ClickTargetReaderTest, AReadingThatFoundNoControlNamesNothing)
{
    screen.unanswered = 1;
    reader.pointerMoved(button);
    scheduler.advance(250ms);
    ASSERT_EQ(screen.reads, 1);
    EXPECT_FALSE(reader.restingTarget(button));
    scheduler.advance(200ms);
    EXPECT_EQ(screen.reads, 2);
    EXPECT_EQ(pressAt(button)->label, "OK");
    EXPECT_EQ(screen.reads, 2);

    screen.unanswered = 100;
    reader.pointerMoved({300, 300});
    scheduler.advance(700ms);
    screen.unanswered = 0;
    const int reads = screen.reads;
    EXPECT_EQ(pressAt({300, 300}, scheduler.now())->label, "OK") << "read at the press";
    EXPECT_EQ(screen.reads, reads + 1);
}

// A reading of the resting pointer that found only a background (a pane, a menu still opening) does
// not drop the press made on what shows there now: the press is read again.
TEST_F(ClickTargetReaderTest, AReadingThatFoundOnlyABackgroundDoesNotNameThePress)
{
    for (const bool underWay : {false, true}) {
        SCOPED_TRACE(underWay ? "the reading still under way at the press" : "the reading answered before the press");
        reader.reset();
        screen.label = QString();
        screen.role = QStringLiteral("AXGroup");
        screen.answerTime = underWay ? 100ms : 0ms;
        reader.pointerMoved(button);
        scheduler.advance(250ms);
        screen.label = QStringLiteral("Paragraph...");
        screen.role = QStringLiteral("AXMenuItem");
        const int reads = screen.reads;
        const std::shared_ptr<PendingTarget> target = reader.targetAtPress(button, scheduler.now());
        scheduler.advance(150ms);
        ASSERT_TRUE(target->isSettled());
        ASSERT_TRUE(target->target());
        EXPECT_EQ(target->target()->label, "Paragraph...");
        EXPECT_EQ(screen.reads, reads + 1);
    }
}

// A program that stops answering: the press is told so once its wait is over, and what was waiting
// for the reading under way gives up with it.
TEST_F(ClickTargetReaderTest, APressOnAProgramThatDoesNotAnswerIsKnownUnansweredAfterItsWait)
{
    screen.hangs = true;
    reader.pointerMoved(button);
    scheduler.advance(250ms);
    const std::shared_ptr<PendingTarget> target = reader.targetAtPress(button, scheduler.now());
    scheduler.advance(5999ms);
    EXPECT_FALSE(target->isSettled());
    scheduler.advance(1ms);
    ASSERT_TRUE(target->isSettled());
    EXPECT_FALSE(target->target());
}

// On a busy machine a program may take longer than the usual wait to answer, yet answer: the press
// is named after its control, the reading under way when it came or the one asked at the press.
TEST_F(ClickTargetReaderTest, APressIsNamedByAReadingTheProgramAnswersSlowly)
{
    for (const Scheduler::Duration restBeforePress : {250ms, 100ms}) {
        SCOPED_TRACE(restBeforePress.count());
        reader.reset();
        screen.answerTime = 3s;
        reader.pointerMoved(button);
        scheduler.advance(restBeforePress);
        const std::shared_ptr<PendingTarget> target = reader.targetAtPress(button, scheduler.now());
        EXPECT_EQ(waitedAtMost, 6s);
        scheduler.advance(3s);
        ASSERT_TRUE(target->isSettled());
        ASSERT_TRUE(target->target());
        EXPECT_EQ(target->target()->label, "OK");
        scheduler.advance(5s);
    }
}

// A reading answered only after the usual wait that finds a background (a popover the press opened
// over the place, still empty) does not name the press: it is not left out as a press on nothing.
TEST_F(ClickTargetReaderTest, ASlowReadingThatFindsOnlyABackgroundLeavesThePressUnnamed)
{
    screen.answerTime = 3s;
    screen.role = QStringLiteral("AXGroup");
    screen.label.clear();
    const std::shared_ptr<PendingTarget> target = reader.targetAtPress(button, scheduler.now());
    scheduler.advance(3s);
    ASSERT_TRUE(target->isSettled());
    EXPECT_FALSE(target->target());
}

TEST_F(ClickTargetReaderTest, TheRestingPointerIsReadAgainWhileItRestsAndAfterEachPress)
{
    reader.pointerMoved(button);
    reader.pointerMoved({102, 101}); // a steady hand
    scheduler.advance(250ms);
    screen.label = QStringLiteral("Loaded");
    scheduler.advance(1s);
    EXPECT_EQ(screen.reads, 2);
    EXPECT_EQ(reader.restingTarget(button)->label, "Loaded");

    // The same button pressed twice in a row: the second press sees the screen after the first.
    EXPECT_EQ(pressAt(button)->label, "Loaded");
    EXPECT_FALSE(reader.restingTarget(button));
    screen.label = QStringLiteral("Next page");
    scheduler.advance(250ms);
    EXPECT_EQ(pressAt(button)->label, "Next page");

    // A pointer left alone for long is no longer read.
    reader.reset();
    reader.pointerMoved(button);
    scheduler.advance(2min);
    const int reads = screen.reads;
    scheduler.advance(10s);
    EXPECT_EQ(screen.reads, reads);
    EXPECT_FALSE(reader.restingTarget(button));
}

// A reading answered after the press that finds its control in a window the press opened (a quick
// click on a menu item, whose dialog then covered the place) names nothing. A window shown at the
// press, or one that only changed its title, still names the control.
TEST_F(ClickTargetReaderTest, ALateReadingInAWindowThePressOpenedNamesNothing)
{
    const WindowInfo sheet{.id = 1, .title = QStringLiteral("Sheet 1"), .frame = {}, .isOnScreen = true};
    const WindowInfo dialog{.id = 2, .title = QStringLiteral("Format Cells"), .frame = {}, .isOnScreen = true};
    const WindowInfo renamed{.id = 1, .title = QStringLiteral("Format Cells"), .frame = {}, .isOnScreen = true};
    struct Case {
        const char* name;
        std::vector<WindowInfo> atPress;
        std::vector<WindowInfo> afterPress;
        bool namesControl;
        // The press came while a reading of the resting pointer was under way, rather than with none.
        bool readingUnderWay = false;
    };
    for (const Case& test : {Case{"a dialog the press opened", {sheet}, {sheet, dialog}, false},
                             Case{"a dialog the press opened, read as the hand rested", {sheet}, {sheet, dialog}, false, true},
                             Case{"a dialog shown already", {sheet, dialog}, {sheet, dialog}, true},
                             Case{"a window that changed its title", {sheet}, {renamed}, true},
                             Case{"a window the window system does not know", {sheet}, {sheet}, true}}) {
        SCOPED_TRACE(test.name);
        reader.reset();
        screen.windowTitle = QStringLiteral("Format Cells");
        screen.windows = test.atPress;
        screen.answerTime = 100ms;
        if (test.readingUnderWay) {
            reader.pointerMoved(button);
            scheduler.advance(250ms);
        }
        const int readsBefore = screen.reads;
        const std::shared_ptr<PendingTarget> target = reader.targetAtPress(button);
        EXPECT_EQ(screen.reads, readsBefore + (test.readingUnderWay ? 0 : 1));
        screen.windows = test.afterPress;
        scheduler.advance(100ms);
        ASSERT_TRUE(target->isSettled());
        EXPECT_EQ(target->target().has_value(), test.namesControl);
    }
}

} // namespace
} // namespace qv
