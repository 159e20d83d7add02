// The inspector on the controls of a real application.
#include "AXInspector.h"
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "ManualScheduler.h"
#include "TestEnvironment.h"
#include "linux/AtspiAccessibilityService.h"
#include "linux/AtspiFocusTracker.h"
#include "linux/X11WindowSystem.h"

#include <QCoreApplication>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace qv {
namespace {

using namespace std::chrono_literals;

class AccessibilityDesktopTest : public test::FixtureAppTest {
protected:
    AXInspector inspector;
};

TEST_F(AccessibilityDesktopTest, CheckBoxAndDropDownListDescribeTheirState)
{
    // The check box's row is wider than the box and its text: aim at the text.
    const auto row = app->rectOf("rememberCheckBox");
    ASSERT_TRUE(row);
    const QPointF remember(row->left() + 30, qRound(row->center().y()));
    ActionTarget box = inspector.target(remember);
    EXPECT_EQ(box.role, "AXCheckBox");
    EXPECT_EQ(box.label, "Remember me");
    EXPECT_EQ(box.isSelected, false);
    input.click(remember);
    EXPECT_TRUE(test::waitUntil([&] { return inspector.target(remember).isSelected == true; }, 10s));

    // A closed drop-down list is named after its current choice.
    const ActionTarget size = inspector.target(centreOf("sizeComboBox"));
    EXPECT_EQ(size.role, "AXPopUpButton");
    EXPECT_EQ(size.label, "Small");
    EXPECT_EQ(size.isExpanded, false);
    EXPECT_EQ(size.windowTitle, "Capture Fixture");
}

TEST_F(AccessibilityDesktopTest, AnEntryOfAnOpenDropDownListIsFoundOutsideItsControl)
{
    input.click(centreOf("sizeComboBox"));
    std::optional<QPointF> large;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto rect = app->itemRect(2);
            if (rect && rect->height() > 0)
                large = QPointF(qRound(rect->center().x()), qRound(rect->center().y()));
            return large && inspector.target(*large).label == "Large";
        },
        10s));
    const ActionTarget entry = inspector.target(*large);
    EXPECT_EQ(entry.role, "AXRow");
    EXPECT_EQ(entry.appName, "quillora-capture-fixture");

    // Another entry of the same open list, found in the popup found before.
    const auto mediumRect = app->itemRect(1);
    ASSERT_TRUE(mediumRect);
    const QPointF medium(qRound(mediumRect->center().x()), qRound(mediumRect->center().y()));
    EXPECT_EQ(inspector.target(medium).label, "Medium");
    EXPECT_EQ(inspector.target(*large).label, "Large");
}

TEST_F(AccessibilityDesktopTest, FocusedFieldIsNamedByItsLabel)
{
    input.click(centreOf("nameField"));
    ASSERT_TRUE(test::waitUntil([&] { return inspector.focusedTarget().role == "AXTextField"; }, 10s));
    const ActionTarget field = inspector.focusedTarget();
    EXPECT_EQ(field.label, "Name:");
    EXPECT_FALSE(field.subrole);
    EXPECT_FALSE(inspector.isFocusedFieldSecure());
}

// A window manager may call one of this program's panels active, though the panel never takes the
// keyboard and the form keeps it: the password fields a picture shows are those of the form.
TEST_F(AccessibilityDesktopTest, PasswordFieldsAreThoseOfTheWindowWorkedInWhileAPanelOfOursIsCalledActive)
{
    input.click(centreOf("nameField"));
    ASSERT_TRUE(test::waitUntil([&] { return inspector.focusedTarget().label == "Name:"; }, 10s));
    const std::optional<QRectF> field = app->rectOf("passwordField");
    ASSERT_TRUE(field);

    // A window of this process, named active as a window manager that ignores the panel's hint does.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(x), 0);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const auto atom = [&](const char* name) {
        xcb_intern_atom_reply_t* reply
            = xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    };
    const xcb_window_t panel = xcb_generate_id(x);
    xcb_create_window(x, XCB_COPY_FROM_PARENT, panel, root, 0, 0, 200, 40, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const auto pid = uint32_t(QCoreApplication::applicationPid());
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, panel, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    const xcb_atom_t active = atom("_NET_ACTIVE_WINDOW");
    xcb_get_property_reply_t* before
        = xcb_get_property_reply(x, xcb_get_property(x, 0, root, active, XCB_ATOM_WINDOW, 0, 1), nullptr);
    const xcb_window_t wasActive
        = before && xcb_get_property_value_length(before) == 4 ? *static_cast<xcb_window_t*>(xcb_get_property_value(before)) : 0;
    std::free(before);
    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1, &panel);
    xcb_flush(x);

    const X11WindowSystem& windows = X11WindowSystem::shared();
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const std::optional<WindowInfo> front = windows.frontmostWindow();
            return front && front->processID == qint64(pid);
        },
        10s));
    const std::optional<WindowInfo> focused = windows.focusedWindow();
    EXPECT_TRUE(focused && focused->processID == app->pid()) << "the form keeps the keyboard";
    const std::vector<QRectF> frames = inspector.secureFieldFrames(QRectF(0, 0, 8192, 8192));

    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1, &wasActive);
    xcb_destroy_window(x, panel);
    xcb_disconnect(x);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames.front().contains(field->center()));
}

TEST_F(AccessibilityDesktopTest, AnApplicationFoundIsTrustedForTwoSeconds)
{
    test::ManualScheduler clock;
    AtspiAccessibilityService service(X11WindowSystem::shared(), AtspiFocusTracker::shared(), clock);
    const auto first = service.applicationElement(app->pid());
    ASSERT_TRUE(first);
    clock.advance(1999ms);
    EXPECT_EQ(service.applicationElement(app->pid()), first);
    clock.advance(1ms);
    const auto later = service.applicationElement(app->pid());
    ASSERT_TRUE(later);
    EXPECT_NE(later, first);
}

TEST_F(AccessibilityDesktopTest, AnApplicationBackOnTheBusIsReadAtOnce)
{
    // The clock stands still, so only the failed call can make the service look again.
    test::ManualScheduler clock;
    AXInspector reader(
        std::make_shared<AtspiAccessibilityService>(X11WindowSystem::shared(), AtspiFocusTracker::shared(), clock));
    const QPointF save = centreOf("saveButton");
    ASSERT_EQ(reader.target(save).label, "Save Report");

    ASSERT_TRUE(app->restart());
    const QPointF saveAgain = centreOf("saveButton");
    EXPECT_TRUE(test::waitUntil([&] { return reader.target(saveAgain).label == "Save Report"; }, 10s));
}

TEST_F(AccessibilityDesktopTest, ABusyApplicationIsAskedOnceAPress)
{
    // The clock stands still, so what was found stays trusted: looking for the application again
    // would ask it again and wait out a second time-out.
    test::ManualScheduler clock;
    AtspiAccessibilityService service(X11WindowSystem::shared(), AtspiFocusTracker::shared(), clock);
    const QPointF save = centreOf("saveButton");
    ASSERT_TRUE(service.elementAt(save));
    ASSERT_EQ(service.applicationLookups(), 1);

    ASSERT_TRUE(app->hang(20s));
    EXPECT_FALSE(service.elementAt(save));
    EXPECT_EQ(service.applicationLookups(), 1);
}

TEST_F(AccessibilityDesktopTest, AGtkApplicationThatEndedIsNotServedFromWhatWasFound)
{
    // GTK applications let the accessibility library cache their tree, which outlives them.
    if (!test::hasProgram(QStringLiteral("zenity")))
        GTEST_SKIP() << "zenity is missing: run scripts/install-deps.sh";
    test::ManualScheduler clock;
    AtspiAccessibilityService service(X11WindowSystem::shared(), AtspiFocusTracker::shared(), clock);
    auto dialog = std::make_unique<test::OutsideApplication>(
        QStringLiteral("zenity"), QStringList{QStringLiteral("--info"), QStringLiteral("--text=Gone soon")});
    const qint64 pid = dialog->processID();
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(test::waitUntil([&] { return service.applicationElement(pid) != nullptr; }, 30s));

    // The bus may hear of the closed connection a moment after the process is gone; the clock
    // stands still, so only the bus's answer can drop what was found.
    dialog.reset();
    EXPECT_TRUE(test::waitUntil([&] { return service.applicationElement(pid) == nullptr; }, 10s));
}

} // namespace
} // namespace qv
