#include "EventTapMonitor.h"
#include "InputEventPrinter.h"
#include "KeyCodes.h"
#include "RegisteredHotKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

using Type = SystemInputEvent::Type;

class FakeInputSource final : public InputEventSource {
public:
    bool start(Sink sink) override
    {
        ++starts;
        if (refuses)
            return false;
        this->sink = std::move(sink);
        return true;
    }
    void stop() override
    {
        ++stops;
        sink = nullptr;
    }

    Sink sink;
    bool refuses = false;
    int starts = 0;
    int stops = 0;
};

SystemInputEvent mouse(Type type, QPointF location, qint64 clickState = 1)
{
    SystemInputEvent event;
    event.type = type;
    event.location = location;
    event.clickState = clickState;
    return event;
}

SystemInputEvent key(quint16 keyCode, quint64 flags = 0, bool producesText = true, bool isAutoRepeat = false)
{
    SystemInputEvent event;
    event.type = Type::keyDown;
    event.location = {40, 50};
    event.keyCode = keyCode;
    event.flags = flags;
    event.producesText = producesText;
    event.isAutoRepeat = isAutoRepeat;
    return event;
}

class EventTapMonitorTest : public ::testing::Test {
protected:
    void makeMonitor(bool observesMovement)
    {
        auto source = std::make_unique<FakeInputSource>();
        m_source = source.get();
        m_monitor = std::make_unique<EventTapMonitor>(
            observesMovement, [this](const InputEvent& event) { m_events.push_back(event); }, std::move(source),
            [this] { return m_secureInput; });
        ASSERT_TRUE(m_monitor->start());
    }
    void send(const std::vector<SystemInputEvent>& events)
    {
        for (const auto& event : events)
            m_source->sink(event);
    }

    FakeInputSource* m_source = nullptr;
    std::unique_ptr<EventTapMonitor> m_monitor;
    std::vector<InputEvent> m_events;
    bool m_secureInput = false;
};

TEST_F(EventTapMonitorTest, StartsOnceAndStopsOnce)
{
    makeMonitor(false);
    EXPECT_TRUE(m_monitor->isRunning());
    EXPECT_TRUE(m_monitor->start());
    EXPECT_EQ(m_source->starts, 1);
    m_monitor->stop();
    m_monitor->stop();
    EXPECT_FALSE(m_monitor->isRunning());
    EXPECT_EQ(m_source->stops, 1);

    auto refusing = std::make_unique<FakeInputSource>();
    refusing->refuses = true;
    EventTapMonitor monitor(false, [](const InputEvent&) {}, std::move(refusing), nullptr);
    EXPECT_FALSE(monitor.start());
    EXPECT_FALSE(monitor.isRunning());
}

TEST_F(EventTapMonitorTest, LeftReleaseSixPointsAwayEndsADrag)
{
    makeMonitor(false);
    send({mouse(Type::leftMouseDown, {100, 100}), mouse(Type::leftMouseUp, {105, 100})});
    send({mouse(Type::leftMouseDown, {100, 100}), mouse(Type::leftMouseUp, {106, 100})});
    const std::vector<InputEvent> expected{
        InputEvent::MouseDown{{100, 100}, InputEvent::MouseButton::left, 1, 0},
        InputEvent::MouseDown{{100, 100}, InputEvent::MouseButton::left, 1, 0},
        InputEvent::DragEnded{{100, 100}, {106, 100}},
    };
    EXPECT_EQ(m_events, expected);
}

TEST_F(EventTapMonitorTest, DragThresholdIsStickyAndMovementStaysSilentUnobserved)
{
    makeMonitor(false);
    send({mouse(Type::leftMouseDown, {10, 10}), mouse(Type::leftMouseDragged, {20, 10}),
          mouse(Type::leftMouseDragged, {10, 10}), mouse(Type::leftMouseUp, {10, 10}),
          // A release whose press happened before the listener started, and unobserved moves.
          mouse(Type::leftMouseUp, {300, 300}), mouse(Type::mouseMoved, {1, 1}),
          mouse(Type::rightMouseDragged, {2, 2})});
    ASSERT_EQ(m_events.size(), 2u);
    EXPECT_EQ(m_events[1], InputEvent(InputEvent::DragEnded{{10, 10}, {10, 10}}));
    EXPECT_FALSE(m_monitor->dragTracker().start);
}

TEST_F(EventTapMonitorTest, ObservedMovementAndRightDragsReportMovesButNoDrag)
{
    makeMonitor(true);
    send({mouse(Type::rightMouseDown, {0, 0}, 2), mouse(Type::rightMouseDragged, {50, 0}),
          mouse(Type::mouseMoved, {60, 0}), mouse(Type::otherMouseDragged, {70, 0})});
    const std::vector<InputEvent> expected{
        InputEvent::MouseDown{{0, 0}, InputEvent::MouseButton::right, 1, 0},
        InputEvent::MouseMoved{{50, 0}},
        InputEvent::MouseMoved{{60, 0}},
    };
    EXPECT_EQ(m_events, expected);
}

TEST_F(EventTapMonitorTest, ClickCountsComeFromTheLeftButtonOnly)
{
    makeMonitor(false);
    auto other = mouse(Type::otherMouseDown, {5, 5}, 3);
    other.flags = EventFlag::shift;
    send({mouse(Type::leftMouseDown, {5, 5}, 1), mouse(Type::leftMouseDown, {5, 5}, 2), other});
    const std::vector<InputEvent> expected{
        InputEvent::MouseDown{{5, 5}, InputEvent::MouseButton::left, 1, 0},
        InputEvent::MouseDown{{5, 5}, InputEvent::MouseButton::left, 2, 0},
        InputEvent::MouseDown{{5, 5}, InputEvent::MouseButton::middle, 1, EventFlag::shift},
    };
    EXPECT_EQ(m_events, expected);
}

TEST_F(EventTapMonitorTest, KeyPressesBecomeShortcutsOrKeyDowns)
{
    constexpr quint16 a = 0;
    constexpr quint16 c = 8;
    constexpr quint16 z = 6;
    struct Case {
        const char* name;
        SystemInputEvent event;
        bool secureInput;
        std::optional<InputEvent> expected;
    };
    const QPointF at{40, 50};
    const std::vector<Case> cases{
        {"Shift+A types", key(a, EventFlag::shift), false, InputEvent::KeyDown{a, true, false}},
        {"Caps Lock+A types", key(a, EventFlag::capsLock), false, InputEvent::KeyDown{a, true, false}},
        {"Shift+Return", key(KeyCode::returnKey, EventFlag::shift), false,
         InputEvent::Shortcut{KeyCode::returnKey, EventFlag::shift, at}},
        {"Escape", key(KeyCode::escape), false, InputEvent::Shortcut{KeyCode::escape, 0, at}},
        {"left arrow", key(KeyCode::leftArrow, 0, false), false, InputEvent::Shortcut{KeyCode::leftArrow, 0, at}},
        {"F5", key(KeyCode::functionKeys[4], 0, false), false, InputEvent::Shortcut{96, 0, at}},
        {"Command+C", key(c, EventFlag::command), false, InputEvent::Shortcut{c, EventFlag::command, at}},
        {"held Command+Z", key(z, EventFlag::command, true, true), false, std::nullopt},
        {"held A", key(a, 0, true, true), false, InputEvent::KeyDown{a, true, false}},
        {"Delete", key(KeyCode::deleteKey, 0, true), false, InputEvent::KeyDown{KeyCode::deleteKey, true, false}},
        {"forward delete", key(KeyCode::forwardDelete, 0, false), false,
         InputEvent::KeyDown{KeyCode::forwardDelete, false, false}},
        {"A in a password field", key(a), true, InputEvent::KeyDown{a, false, true}},
        {"Control+A in a password field", key(a, EventFlag::control), true,
         InputEvent::Shortcut{a, EventFlag::control, at}},
    };
    for (const Case& test : cases) {
        makeMonitor(false);
        m_secureInput = test.secureInput;
        m_events.clear();
        send({test.event});
        if (test.expected) {
            ASSERT_EQ(m_events.size(), 1u) << test.name;
            EXPECT_EQ(m_events.front(), *test.expected) << test.name;
        } else {
            EXPECT_TRUE(m_events.empty()) << test.name;
        }
    }
}

TEST_F(EventTapMonitorTest, SpaceDeleteAndForwardDeleteAreNoCommandKeys)
{
    for (quint16 code : {KeyCode::space, KeyCode::deleteKey, KeyCode::forwardDelete})
        EXPECT_FALSE(EventTapMonitor::isCommandKey(code)) << code;
    for (quint16 code : {KeyCode::keypadEnter, KeyCode::home, KeyCode::pageDown, KeyCode::functionKeys[19]})
        EXPECT_TRUE(EventTapMonitor::isCommandKey(code)) << code;
}

TEST_F(EventTapMonitorTest, ScrollPrefersPointDeltaAndFallsBackToLines)
{
    makeMonitor(false);
    SystemInputEvent lines = mouse(Type::scrollWheel, {1, 2});
    lines.scrollLineDeltaY = 3;
    SystemInputEvent points = lines;
    points.scrollPointDeltaY = -12.5;
    send({lines, points});
    const std::vector<InputEvent> expected{InputEvent::Scroll{{1, 2}, 3.0}, InputEvent::Scroll{{1, 2}, -12.5}};
    EXPECT_EQ(m_events, expected);
}

TEST_F(EventTapMonitorTest, RegisteredHotKeysNeverReachTheHandler)
{
    constexpr quint16 five = 23;
    makeMonitor(false);
    RegisteredHotKeys::add(five, EventFlag::option | EventFlag::command);
    send({key(five, EventFlag::option | EventFlag::command | EventFlag::capsLock),
          key(five, EventFlag::command)});
    RegisteredHotKeys::clear();
    send({key(five, EventFlag::option | EventFlag::command)});
    const QPointF at{40, 50};
    const std::vector<InputEvent> expected{InputEvent::Shortcut{five, EventFlag::command, at},
                                           InputEvent::Shortcut{five, EventFlag::option | EventFlag::command, at}};
    EXPECT_EQ(m_events, expected);
}

} // namespace
} // namespace qv
