// The inspector on the controls of a real application.
#include "AXInspector.h"
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "ManualScheduler.h"
#include "TestEnvironment.h"
#include "linux/AtspiAccessibilityService.h"
#include "linux/AtspiFocusTracker.h"
#include "linux/X11WindowSystem.h"

#include <gtest/gtest.h>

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
