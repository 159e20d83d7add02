// The library and settings windows on a laptop's screen and on a small one: each starts at its size where the screen
// has room for it, else as large as the screen allows but never below its minimum, with its title
// bar and menu bar on screen. Each screen is a headless desktop of its own size.
#include "Gallery.h"
#include "TestEnvironment.h"
#include "WindowSystem.h"
#include "library/LibraryMainWindow.h"
#include "settingswindow/SettingsView.h"
#include "settingswindow/SettingsWindowController.h"
#include "settingswindow/tests/SettingsTestSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A window's frame once the window manager has framed it: the same twice in a row.
QRect settledFrame(const QWidget& window)
{
    QRect last;
    static_cast<void>(test::waitUntil([&] {
        const QRect now = window.frameGeometry();
        const bool settled = now == last;
        last = now;
        return settled;
    }, 5s));
    return last;
}

// Where a window stands on screen, its frame included, once the window manager has placed it.
void expectFits(const char* name, const QRect& frame, QSize content, QSize specified, QSize minimum, const QRect& area)
{
    SCOPED_TRACE(name);
    // The window manager's border may stand a pixel or two outside.
    EXPECT_GE(frame.left(), area.left() - 2) << "the left edge is off screen";
    EXPECT_GE(frame.top(), area.top() - 2) << "the title bar is off screen";
    EXPECT_GE(content.width(), minimum.width());
    EXPECT_GE(content.height(), minimum.height());
    EXPECT_LE(content.width(), std::max(minimum.width(), std::min(specified.width(), area.width())));
    EXPECT_LE(content.height(), std::max(minimum.height(), std::min(specified.height(), area.height())));
    if (minimum.width() <= area.width()) {
        EXPECT_LE(frame.right(), area.right() + 2) << "wider than the screen"; // the frame's border
    }
}

// The window side, run by the test below in a headless desktop of the screen's size (xcb).
TEST(MainWindowsFitHost, DISABLED_ShowEachMainWindow)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QString size = QString::number(QGuiApplication::primaryScreen()->geometry().width()) + u'x'
        + QString::number(QGuiApplication::primaryScreen()->geometry().height());

    // The library window, as the program opens it after its wizard.
    test::storePreference(QStringLiteral("hasCompletedOnboarding"), true);
    test::storePreference(QStringLiteral("showsMenuBarItem"), false);
    QProcess program;
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    std::optional<WindowInfo> library;
    // The frame settles once the window manager has framed the window.
    std::optional<QRectF> lastFrame;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const WindowInfo& window : WindowSystem::system().windows()) {
            if (window.processID == program.processId() && window.isOnScreen && window.title == u"Quillora") {
                const bool settled = lastFrame == window.frame;
                lastFrame = window.frame;
                library = window;
                return settled;
            }
        }
        return false;
    }, 60s));
    expectFits("library", library->frame.toRect(), library->frame.size().toSize() - QSize(2, 2),
               LibraryMainWindow::windowSize, LibraryMainWindow::minimumWindowSize, area);
    // As the user sees it, once it has painted.
    QImage screen;
    EXPECT_TRUE(test::waitUntil([&] {
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return screen.pixelColor(library->frame.center().toPoint()).lightness() > 60;
    }, 10s));
    test::writeToGallery(screen, QStringLiteral("library-window-on-") + size, QVAppearance::light);
    program.terminate();
    EXPECT_TRUE(program.waitForFinished(30000));

    // The settings window.
    test::WindowFixture fixture;
    SettingsWindowController settings(fixture.services());
    settings.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings.window()));
    expectFits("settings", settledFrame(*settings.window()), settings.window()->size(), SettingsView::defaultWindowSize,
               SettingsView::minimumWindowSize, area);
}

// The test side: each screen size is a headless desktop of its own, in which the window side runs.
TEST(MainWindowsFitDesktop, EachMainWindowFitsALaptopsScreenAndASmallOne)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    for (const QString& size : {QStringLiteral("1366x768"), QStringLiteral("800x600")}) {
        SCOPED_TRACE(size.toStdString());
        QProcess desktop;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QV_SCREEN_SIZE"), size);
        desktop.setProcessEnvironment(environment);
        desktop.setProcessChannelMode(QProcess::ForwardedChannels);
        desktop.start(QStringLiteral(QV_HEADLESS_DESKTOP_SCRIPT),
                      {QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_also_run_disabled_tests"),
                       QStringLiteral("--gtest_filter=MainWindowsFitHost.*")});
        ASSERT_TRUE(desktop.waitForStarted(10000));
        if (!desktop.waitForFinished(240000)) {
            desktop.kill();
            desktop.waitForFinished();
            FAIL() << "the window side did not end in time";
        }
        EXPECT_EQ(desktop.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(desktop.exitCode(), 0) << "the window side failed (its output is above)";
    }
}

} // namespace
} // namespace qv
