// Window lookup on a real desktop, with and without a window manager.
#include "AXInspector.h"
#include "CaptureWindowSelection.h"
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "TestEnvironment.h"
#include "linux/X11WindowSystem.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

std::vector<WindowInfo> windowsOf(const WindowSystem& system, qint64 pid)
{
    std::vector<WindowInfo> result;
    for (const WindowInfo& window : system.windows()) {
        if (window.processID == pid)
            result.push_back(window);
    }
    return result;
}

bool near(const QRectF& a, const QRectF& b, double tolerance = 4)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
           && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

TEST(WindowSelectionDesktopTest, FrontmostWindowAndAChosenWindowFoundAgainByItsNumber)
{
    const QString reason = test::desktopUnavailableReason(true);
    if (!reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    test::FixtureApp app({"--tools-window"});
    ASSERT_TRUE(app.isReady()) << app.failure().toStdString();
    const WindowSystem& windows = WindowSystem::system();
    ASSERT_TRUE(test::waitUntil([&] { return windowsOf(windows, app.pid()).size() == 2; }, 10s));

    WindowInfo main;
    for (const WindowInfo& window : windowsOf(windows, app.pid())) {
        if (window.title == "Capture Fixture")
            main = window;
    }
    ASSERT_NE(main.id, 0u);

    // The window manager activates the window the pointer enters: leave to the bare screen corner
    // first, wherever an earlier test left the pointer.
    test::SyntheticInput input;
    input.moveTo({2, 2});
    test::pause(50ms);
    input.click(main.frame.bottomLeft() + QPointF(40, -30));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto front = windows.frontmostWindow();
            return front && front->id == main.id;
        },
        10s));
    EXPECT_EQ(windows.frontmostWindow()->processID, app.pid());
    const auto frame = AXInspector().frontmostWindowFrame();
    ASSERT_TRUE(frame);
    EXPECT_TRUE(near(*frame, main.frame)) << frame->x() << "," << frame->y() << " " << main.frame.x() << ","
                                          << main.frame.y();

    // The chosen window moves: its present bounds follow, the listed ones stay.
    const CaptureWindowSelection chosen{main.id, qint32(app.pid()), "quillora-capture-fixture", main.title, main.frame};
    ASSERT_TRUE(app.moveMainWindow(400, 300));
    ASSERT_TRUE(test::waitUntil([&] { return chosen.currentFrame().topLeft() != main.frame.topLeft(); }, 10s));
    EXPECT_TRUE(near(chosen.currentFrame(), QRectF(QPointF(400, 300), main.frame.size())))
        << chosen.currentFrame().x() << "," << chosen.currentFrame().y();
    EXPECT_EQ(chosen.frame, main.frame);

    // Closed: nothing is found by its number and the listed bounds stand in.
    app.quit();
    ASSERT_TRUE(test::waitUntil([&] { return !CaptureWindowSelection::frameFor(main.id); }, 10s));
    EXPECT_EQ(chosen.currentFrame(), main.frame);
    EXPECT_FALSE(CaptureWindowSelection::frameFor(0x7ffffff0));
}

TEST(WindowSelectionDesktopTest, WithoutAWindowManagerTheWindowUnderThePointerIsFrontmost)
{
    if (!test::hasProgram("Xvfb"))
        GTEST_SKIP() << "Xvfb is not installed";
    test::PrivateXServer server;
    ASSERT_TRUE(server.isRunning()) << server.failure().toStdString();
    const QByteArray display = server.display().toLatin1();
    test::FixtureApp app({"--at", "20,20"}, display, false);
    ASSERT_TRUE(app.isReady()) << app.failure().toStdString();

    const X11WindowSystem windows(display);
    EXPECT_FALSE(windows.hasWindowManager());
    // The fixture reports ready once it has shown its window; the server may map it a moment later.
    ASSERT_TRUE(test::waitUntil([&] { return windowsOf(windows, app.pid()).size() == 1; }, 10s));
    test::SyntheticInput input(display);
    input.moveTo({5, 5}); // the bare root window
    EXPECT_FALSE(windows.frontmostWindow());
    input.moveTo({200, 200});
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto front = windows.frontmostWindow();
            return front && front->processID == app.pid();
        },
        10s));
    EXPECT_EQ(windows.frontmostWindow()->title, "Capture Fixture");
}

} // namespace
} // namespace qv
