#include "ClickTargetReader.h"
#include "ManualScheduler.h"

#include <gtest/gtest.h>

#include <utility>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A screen whose control under the pointer the test changes, counting every reading.
struct Screen {
    QString label = QStringLiteral("OK");
    int reads = 0;
    // How many readings from now on find no control, as when the program answers too late.
    int unanswered = 0;
    // What happens while the next reading runs (time passing).
    std::function<void()> whileReading;

    ActionTarget read(QPointF)
    {
        ++reads;
        if (const auto during = std::exchange(whileReading, nullptr))
            during();
        ActionTarget target;
        if (unanswered > 0) {
            --unanswered;
            return target;
        }
        target.label = label;
        target.role = QStringLiteral("AXButton");
        return target;
    }
};

class ClickTargetReaderTest : public ::testing::Test {
public:
    test::ManualScheduler scheduler;
    Screen screen;
    ClickTargetReader reader{[this](QPointF point) { return screen.read(point); }, scheduler};
    const QPointF button{100, 100};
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
    EXPECT_EQ(reader.targetAtPress(button, pressedAt).label, "OK");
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
        screen = Screen{};
        reader.reset();
        reader.pointerMoved(button);
        c.before(*this);
        screen.label = QStringLiteral("Now");
        const int readsBefore = screen.reads;
        EXPECT_EQ(reader.targetAtPress(c.press, scheduler.now()).label, "Now");
        EXPECT_EQ(screen.reads, readsBefore + 1);
    }
}

TEST_F(ClickTargetReaderTest, AReadingStillUnderWayWhenThePressCameNamesTheControl)
{
    // A slow reading (an open list searched for its entries) begins at 200 ms and ends at 500 ms;
    // the press comes at 350 ms and closes the list, uncovering the label behind it.
    const auto pressedAt = scheduler.now() + 350ms;
    screen.whileReading = [&] { scheduler.advance(300ms); };
    reader.pointerMoved(button);
    scheduler.advance(600ms);
    ASSERT_EQ(screen.reads, 1);
    screen.label = QStringLiteral("Label behind");
    EXPECT_EQ(reader.targetAtPress(button, pressedAt).label, "OK");
    EXPECT_EQ(screen.reads, 1);
}

TEST_F(ClickTargetReaderTest, AReadingBegunAfterThePressIsNotUsed)
{
    reader.pointerMoved(button);
    const auto pressedAt = scheduler.now() + 190ms;
    scheduler.advance(250ms); // the reading ran while the press was already on its way
    screen.label = QStringLiteral("Now");
    EXPECT_EQ(reader.targetAtPress(button, pressedAt).label, "Now");
}

// A busy program that does not answer in time: the reading that found nothing is tried again soon,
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
    EXPECT_EQ(reader.targetAtPress(button).label, "OK");
    EXPECT_EQ(screen.reads, 2);

    screen.unanswered = 100;
    reader.pointerMoved({300, 300});
    scheduler.advance(700ms);
    screen.unanswered = 0;
    const int reads = screen.reads;
    EXPECT_EQ(reader.targetAtPress({300, 300}, scheduler.now()).label, "OK") << "read at the press";
    EXPECT_EQ(screen.reads, reads + 1);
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
    EXPECT_EQ(reader.targetAtPress(button).label, "Loaded");
    EXPECT_FALSE(reader.restingTarget(button));
    screen.label = QStringLiteral("Next page");
    scheduler.advance(250ms);
    EXPECT_EQ(reader.targetAtPress(button).label, "Next page");

    // A pointer left alone for long is no longer read.
    reader.reset();
    reader.pointerMoved(button);
    scheduler.advance(2min);
    const int reads = screen.reads;
    scheduler.advance(10s);
    EXPECT_EQ(screen.reads, reads);
    EXPECT_FALSE(reader.restingTarget(button));
}

} // namespace
} // namespace qv
