// The inspector on the controls of a real application.
#include "AXInspector.h"
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "ManualScheduler.h"
#include "TestEnvironment.h"
#include "InspectionDeadline.h"
#include "linux/AtspiAccessibilityService.h"
#include "linux/AtspiElement.h"
#include "linux/AtspiFocusTracker.h"
#include "linux/X11WindowSystem.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atspi/atspi.h>
#include <dbus/dbus.h>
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
    // On a busy machine the search can run out of time and find nothing: ask again until it ends.
    // A search of the panel instead of the form finds nothing however often it is asked.
    std::vector<QRectF> frames;
    EXPECT_TRUE(test::waitUntil(
        [&] {
            frames = inspector.secureFieldFrames(QRectF(0, 0, 8192, 8192), SecureFieldWalk::atStep()).frames;
            return !frames.empty();
        },
        10s));

    xcb_change_property(x, XCB_PROP_MODE_REPLACE, root, active, XCB_ATOM_WINDOW, 32, 1, &wasActive);
    xcb_destroy_window(x, panel);
    xcb_disconnect(x);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_TRUE(frames.front().contains(field->center()));
}

// A walk of the form that its time cuts short has not seen every control: it never tells "no
// password field" as if it had. Short walks that each go on where the last one stopped reach the
// form's field.
TEST_F(AccessibilityDesktopTest, APasswordFieldWalkCutShortIsNotComplete)
{
    input.click(centreOf("nameField"));
    ASSERT_TRUE(test::waitUntil([&] { return inspector.focusedTarget().label == "Name:"; }, 10s));
    const std::optional<QRectF> field = app->rectOf("passwordField");
    ASSERT_TRUE(field);
    const QRectF everywhere(0, 0, 8192, 8192);
    EXPECT_FALSE(inspector.secureFieldFrames(everywhere, SecureFieldWalk{.time = 0ms, .goesOn = false}).isComplete);
    SecureFieldSearch search;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            search = inspector.secureFieldFrames(everywhere, SecureFieldWalk{.time = 50ms, .goesOn = true});
            return search.isComplete;
        },
        30s));
    ASSERT_EQ(search.frames.size(), 1u);
    EXPECT_TRUE(search.frames.front().contains(field->center()));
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

// On a busy machine the bus may not tell a connection's process within its time-out. That says
// nothing of whether the application is there: it is not taken for gone, only a stalled bus is
// given up on, and soon.
TEST_F(AccessibilityDesktopTest, AnApplicationWhoseProcessTheBusDoesNotTellInTimeIsNotTakenForGone)
{
    const qint64 fixture = app->pid();
    // How many of the next questions about the fixture's connection the bus leaves unanswered.
    int unanswered = 1;
    int askedAboutFixture = 0;
    const auto askOwner = [&](AtspiAccessible* accessible, bool* answered) -> std::optional<qint64> {
        const auto owner = AtspiAccessibilityService::connectionProcessID(accessible, answered);
        if (owner != fixture)
            return owner;
        ++askedAboutFixture;
        if (unanswered == 0)
            return owner;
        --unanswered;
        if (answered)
            *answered = false;
        return std::nullopt;
    };
    // The clock stands still, so what was found stays trusted while its connection is on the bus.
    test::ManualScheduler clock;
    const auto service = std::make_shared<AtspiAccessibilityService>(X11WindowSystem::shared(),
                                                                     AtspiFocusTracker::shared(), clock, askOwner);
    AXInspector reader(service);
    const QPointF save = centreOf("saveButton");

    // The first press into the program, when the bus is slow to tell its process.
    EXPECT_EQ(reader.target(save).label, "Save Report");
    ASSERT_EQ(service->applicationLookups(), 1);

    // Asked whether the application found is still on the bus, the bus does not answer in time.
    unanswered = 1;
    EXPECT_EQ(reader.target(save).label, "Save Report");
    EXPECT_EQ(service->applicationLookups(), 1);

    // A bus that tells nothing: the application is not found, after a few questions only.
    test::ManualScheduler later;
    AtspiAccessibilityService stalled(X11WindowSystem::shared(), AtspiFocusTracker::shared(), later, askOwner);
    unanswered = 1000;
    askedAboutFixture = 0;
    EXPECT_FALSE(stalled.applicationElement(fixture));
    EXPECT_GT(askedAboutFixture, 1);
    EXPECT_LT(askedAboutFixture, 10);
}

// The same for the element that took the focus: its program is asked again when it is wanted (an
// entry of an open menu is found through it).
TEST_F(AccessibilityDesktopTest, TheFocusIsInItsProgramAlsoWhenTheBusWasSlowToTellIt)
{
    int unanswered = 0;
    AtspiFocusTracker tracker([&](AtspiAccessible* accessible, bool* answered) -> std::optional<qint64> {
        if (unanswered == 0)
            return AtspiAccessibilityService::connectionProcessID(accessible, answered);
        --unanswered;
        if (answered)
            *answered = false;
        return std::nullopt;
    });
    input.click(centreOf("passwordField"));
    ASSERT_TRUE(test::waitUntil([&] { return tracker.isFocusedElementSecure(); }, 10s));

    unanswered = 1;
    input.click(centreOf("nameField"));
    ASSERT_TRUE(test::waitUntil([&] { return tracker.focused() && !tracker.isFocusedElementSecure(); }, 10s));
    EXPECT_EQ(unanswered, 0);
    EXPECT_EQ(tracker.focusedProcessID(), app->pid());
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

// A walk of a program's controls asks for no child once the question it serves is no longer
// waited for.
TEST_F(AccessibilityDesktopTest, AWalkAsksForNoChildOnceItsQuestionIsNoLongerWaitedFor)
{
    test::ManualScheduler clock;
    AtspiAccessibilityService service(X11WindowSystem::shared(), AtspiFocusTracker::shared(), clock);
    const auto application = std::static_pointer_cast<AtspiElement>(service.applicationElement(app->pid()));
    ASSERT_TRUE(application);
    ASSERT_FALSE(application->showingChildren().empty());
    const InspectionDeadline passed(QDeadlineTimer(0));
    EXPECT_TRUE(application->children().empty());
    EXPECT_TRUE(application->showingChildren(/*includeHidden=*/true).empty());
}

TEST_F(AccessibilityDesktopTest, AGtkApplicationThatEndedIsNotServedFromWhatWasFound)
{
    // GTK applications let the accessibility library cache their tree, which outlives them.
    if (const QString missing = test::missingProgramsReason({QStringLiteral("zenity")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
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

// A window whose table reports a million cells, as a spreadsheet's does: the walks for the password
// fields a picture shows and for the focused element ask for none of its cells (each one a question
// to the program), so they end at once; a click on a cell still finds the cell by the hit test.
TEST(AccessibilitySheetDesktopTest, AWindowWithAMillionCellsIsWalkedAtOnce)
{
    const QString reason = test::desktopUnavailableReason(false);
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    test::FixtureApp app({QStringLiteral("--sheet")});
    ASSERT_TRUE(app.isReady()) << app.failure().toStdString();
    const std::optional<QRectF> cell = app.rectOf(QStringLiteral("cell:B3"));
    ASSERT_TRUE(cell);
    const QPointF point(qRound(cell->center().x()), qRound(cell->center().y()));
    test::SyntheticInput input;
    input.click(point); // the sheet takes the focus

    const AXInspector inspector;
    QElapsedTimer clock;
    clock.start();
    const ActionTarget target = inspector.target(point);
    std::vector<QRectF> fields = inspector.secureFieldFrames(QRectF(0, 0, 8192, 8192), SecureFieldWalk::atStep()).frames;
    const ActionTarget focused = inspector.focusedTarget();
    const qint64 took = clock.elapsed();
    // On a busy machine the search can run out of time and find nothing: ask again until it ends.
    // A walk that asked for the table's cells would run out of time at every asking.
    if (fields.empty()) {
        test::waitUntil(
            [&] {
                fields = inspector.secureFieldFrames(QRectF(0, 0, 8192, 8192), SecureFieldWalk::atStep()).frames;
                return !fields.empty();
            },
            10s);
    }
    EXPECT_EQ(target.role, "AXCell");
    EXPECT_EQ(target.label, "B3");
    EXPECT_EQ(fields.size(), 1u) << "the form's password field";
    EXPECT_TRUE(focused.role);
    EXPECT_LT(took, 3000) << "ms to describe a cell, the focus and the password fields";
}

// The accessibility bus's address, as the session bus tells it; empty without one.
std::string accessibilityBusAddress()
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* session = dbus_bus_get(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (!session)
        return {};
    DBusMessage* question = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress");
    DBusMessage* reply = dbus_connection_send_with_reply_and_block(session, question, 10000, &error);
    dbus_message_unref(question);
    const char* address = nullptr;
    std::string result;
    if (reply && dbus_message_get_args(reply, &error, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
        result = address;
    if (reply)
        dbus_message_unref(reply);
    dbus_error_free(&error);
    dbus_connection_unref(session);
    return result;
}

// A toolkit in this program answers the bus on the thread that hears the focus events: a question
// to one of the program's own elements would wait out the whole time-out, at every focus change in
// its windows (each step the editor's list moves to). Here the toolkit is a connection nobody
// answers on, and the time-out is long, so such a question could not go unseen.
TEST(AccessibilityFocusDesktopTest, AFocusInThisProgramIsNotedWithoutAskingIt)
{
    const QString reason = test::desktopUnavailableReason(false);
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    AtspiFocusTracker tracker;
    const std::string address = accessibilityBusAddress();
    ASSERT_FALSE(address.empty());
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* toolkit = dbus_connection_open_private(address.c_str(), &error);
    ASSERT_TRUE(toolkit && dbus_bus_register(toolkit, &error)) << error.message;
    constexpr std::chrono::seconds longTimeout(30);
    atspi_set_timeout(int(std::chrono::milliseconds(longTimeout).count()),
                      int(std::chrono::milliseconds(longTimeout).count()));

    // The toolkit's focus event for one of its elements.
    DBusMessage* event = dbus_message_new_signal("/org/a11y/atspi/accessible/1", "org.a11y.atspi.Event.Object",
                                                 "StateChanged");
    DBusMessageIter arguments;
    dbus_message_iter_init_append(event, &arguments);
    const char* kind = "focused";
    const dbus_int32_t gained = 1;
    const dbus_int32_t none = 0;
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_STRING, &kind);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_INT32, &gained);
    dbus_message_iter_append_basic(&arguments, DBUS_TYPE_INT32, &none);
    DBusMessageIter variant;
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_VARIANT, "i", &variant);
    dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &none);
    dbus_message_iter_close_container(&arguments, &variant);
    DBusMessageIter properties;
    dbus_message_iter_open_container(&arguments, DBUS_TYPE_ARRAY, "{sv}", &properties);
    dbus_message_iter_close_container(&arguments, &properties);
    QElapsedTimer clock;
    clock.start();
    dbus_connection_send(toolkit, event, nullptr);
    dbus_message_unref(event);
    dbus_connection_flush(toolkit);

    const bool noted = test::waitUntil([&] { return tracker.focused() != nullptr; }, 10s);
    const qint64 waited = clock.elapsed();
    atspi_set_timeout(int(AtspiAccessibilityService::busTimeout.count()),
                      int(AtspiAccessibilityService::busTimeout.count()));
    dbus_connection_close(toolkit);
    dbus_connection_unref(toolkit);
    EXPECT_TRUE(noted);
    EXPECT_LT(waited, std::chrono::milliseconds(longTimeout).count() / 2) << "the tracker asked this program";
    EXPECT_EQ(tracker.focusedProcessID(), QCoreApplication::applicationPid());
    EXPECT_FALSE(tracker.isFocusedElementSecure());
}

} // namespace
} // namespace qv
