// The global input listener and the inspector on a real desktop, driven by real input.
#include "AXInspector.h"
#include "AXRoles.h"
#include "DesktopTestSupport.h"
#include "EventTapMonitor.h"
#include "InputEventPrinter.h"
#include "KeyCodes.h"
#include "SecureInput.h"
#include "TestEnvironment.h"

#include <QJsonDocument>

#include <X11/keysym.h>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A scroll in the screen's corner, outside every window, marks the end of what a test did.
const QPointF sentinel{2, 2};

QString json(const ActionTarget& target)
{
    return QString::fromUtf8(QJsonDocument(target.toJson().toObject()).toJson(QJsonDocument::Compact));
}

class InputListenerDesktopTest : public test::FixtureAppTest {
protected:
    void SetUp() override
    {
        test::FixtureAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        monitor = std::make_unique<EventTapMonitor>(false, [this](InputEvent event) {
            // When the listener saw a press is checked once, here; the lists below compare the rest.
            std::visit(
                [](auto& value) {
                    if constexpr (requires { value.time; }) {
                        EXPECT_NE(value.time, std::chrono::steady_clock::time_point{});
                        EXPECT_LE(value.time, std::chrono::steady_clock::now());
                        value.time = {};
                    }
                },
                event.value);
            events.push_back(event);
        });
        ASSERT_TRUE(monitor->start());
    }

    // Every event the listener delivered up to now, once the sentinel shows all of them arrived.
    std::vector<InputEvent> settle()
    {
        input.scroll(sentinel, true);
        const auto isSentinel = [](const InputEvent& event) {
            const auto* scroll = event.as<InputEvent::Scroll>();
            return scroll && scroll->point == sentinel;
        };
        const bool arrived = test::waitUntil(
            [&] { return std::any_of(events.begin(), events.end(), isSentinel); }, 10s);
        EXPECT_TRUE(arrived) << "the listener never delivered the sentinel scroll";
        std::vector<InputEvent> delivered;
        std::copy_if(events.begin(), events.end(), std::back_inserter(delivered),
                     [&](const InputEvent& event) { return !isSentinel(event); });
        events.clear();
        return delivered;
    }

    std::unique_ptr<EventTapMonitor> monitor;
    std::vector<InputEvent> events;
};

TEST_F(InputListenerDesktopTest, ClickOnAButtonArrivesOnceAndNamesTheButton)
{
    const QPointF save = centreOf("saveButton");
    input.click(save);
    ASSERT_TRUE(app->waitForLine("clicked saveButton"));
    const std::vector<InputEvent> expected{InputEvent::MouseDown{save, InputEvent::MouseButton::left, 1, 0}};
    EXPECT_EQ(settle(), expected);

    const AXInspector inspector;
    const ActionTarget target = inspector.target(save);
    EXPECT_EQ(target.role, "AXButton") << json(target).toStdString();
    EXPECT_EQ(target.label, "Save Report");
    EXPECT_EQ(target.roleDescription, "push button");
    EXPECT_EQ(target.isEnabled, true);
    EXPECT_EQ(target.appName, "quillora-capture-fixture");
    EXPECT_EQ(target.bundleID, "quillora-capture-fixture");
    EXPECT_EQ(target.windowTitle, "Capture Fixture");
    ASSERT_TRUE(target.elementFrame);
    EXPECT_TRUE(target.elementFrame->adjusted(-1, -1, 1, 1).contains(save));
    EXPECT_TRUE(AXRoles::shouldRecordClick(target));

    const ActionTarget archive = inspector.target(centreOf("archiveButton"));
    EXPECT_EQ(archive.label, "Archive");
    EXPECT_EQ(archive.isEnabled, false);
}

TEST_F(InputListenerDesktopTest, DoubleClickDragAndShortcutArriveAsSuch)
{
    const QPointF open = centreOf("openButton");
    input.doubleClick(open);
    const std::vector<InputEvent> doubleClick{InputEvent::MouseDown{open, InputEvent::MouseButton::left, 1, 0},
                                              InputEvent::MouseDown{open, InputEvent::MouseButton::left, 2, 0}};
    EXPECT_EQ(settle(), doubleClick);

    // Across the window's empty lower part.
    const auto windowRect = app->rectOf("fixtureWindow");
    ASSERT_TRUE(windowRect);
    const QRectF window = *windowRect;
    const QPointF from(window.left() + 40, window.bottom() - 40);
    const QPointF to(window.left() + 240, window.bottom() - 60);
    input.drag(from, to);
    const std::vector<InputEvent> drag{InputEvent::MouseDown{from, InputEvent::MouseButton::left, 1, 0},
                                       InputEvent::DragEnded{from, to}};
    EXPECT_EQ(settle(), drag);

    // Shortcuts carry the pointer's position: the corner where the last sentinel scrolled.
    input.tap(XK_s, {XK_Control_L});
    const std::vector<InputEvent> shortcut{InputEvent::Shortcut{1, EventFlag::control, sentinel}};
    EXPECT_EQ(settle(), shortcut);
}

TEST_F(InputListenerDesktopTest, TypingInThePasswordFieldIsSecureAndKeepsNoCharacter)
{
    const QPointF password = centreOf("passwordField");
    input.click(password);
    ASSERT_TRUE(test::waitUntil([] { return isSecureInputEnabled(); }, 10s))
        << "the focus never reached the password field";
    settle();

    input.type("hunter2");
    std::vector<InputEvent> typed = settle();
    std::vector<InputEvent> expected;
    for (const quint16 keyCode : {4, 32, 45, 17, 14, 15, 19}) // h u n t e r 2
        expected.push_back(InputEvent::KeyDown{keyCode, false, true});
    EXPECT_EQ(typed, expected);

    const AXInspector inspector;
    EXPECT_TRUE(inspector.isFocusedFieldSecure());
    const ActionTarget focused = inspector.focusedTarget();
    EXPECT_EQ(focused.role, "AXTextField");
    EXPECT_EQ(focused.subrole, "AXSecureTextField");
    EXPECT_EQ(focused.label, "Password:");
    EXPECT_FALSE(json(focused).contains("hunter")) << json(focused).toStdString();
    EXPECT_FALSE(json(inspector.target(password)).contains("hunter"));

    // An ordinary field: text is reported as typed, and its value is still never read.
    const QPointF name = centreOf("nameField");
    input.click(name);
    ASSERT_TRUE(test::waitUntil([] { return !isSecureInputEnabled(); }, 10s));
    settle();
    input.type("hello");
    typed = settle();
    ASSERT_EQ(typed.size(), 5u);
    EXPECT_EQ(typed.front(), InputEvent(InputEvent::KeyDown{4, true, false}));
    EXPECT_FALSE(inspector.isFocusedFieldSecure());
    const ActionTarget nameTarget = inspector.focusedTarget();
    EXPECT_EQ(nameTarget.label, "Name:");
    EXPECT_FALSE(json(nameTarget).contains("hello")) << json(nameTarget).toStdString();
    EXPECT_FALSE(json(inspector.target(name)).contains("hello"));
}

TEST_F(InputListenerDesktopTest, AListenerStoppedWhileThePointerStillMovesDropsWhatIsLeft)
{
    // Events the server sent before the stop are still read while the listener's connection closes.
    for (int round = 0; round < 10; ++round) {
        EventTapMonitor moving(true, [](const InputEvent&) {});
        ASSERT_TRUE(moving.start());
        for (int step = 0; step < 60; ++step)
            input.moveTo(QPointF(300 + step * 3, 300 + round * 5));
        moving.stop();
    }
}

} // namespace
} // namespace qv
