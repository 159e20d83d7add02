// The settings window on an X11 desktop without a compositing manager (the headless desktop's
// window manager composites nothing): its corners are square and drawn, never black.
#include "../SettingsTestSupport.h"
#include "Gallery.h"
#include "QVColor.h"
#include "TestEnvironment.h"
#include "settingswindow/SettingsView.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

// The window side, run by the test below on the display (xcb).
TEST(SettingsCornersHost, DISABLED_ShowTheWindowAndLookAtItsCorners)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    test::WindowFixture fixture;
    SettingsView window(fixture.services());
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground)) << "no compositing manager runs";
    const QColor canvas = QVColor::canvas.resolve(&window);
    const QRect frame = window.geometry();
    QImage seen;
    // The X server shows what the window painted once its backing store has been flushed: its
    // action bar along the bottom edge is never black.
    ASSERT_TRUE(test::waitUntil([&] {
        QCoreApplication::processEvents();
        seen = window.screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
        return !seen.isNull() && seen.pixelColor(seen.width() / 2, seen.height() - 20).lightness() > 60;
    })) << "the window never showed";
    for (const QPoint corner : {QPoint(0, 0), QPoint(seen.width() - 1, 0), QPoint(0, seen.height() - 1),
                                QPoint(seen.width() - 1, seen.height() - 1)}) {
        const QColor pixel = seen.pixelColor(corner);
        EXPECT_GT(pixel.lightness(), 60) << corner.x() << "," << corner.y() << ": " << pixel.name().toStdString()
                                         << " (the window's canvas is " << canvas.name().toStdString() << ")";
    }
    test::writeToGallery(seen, QStringLiteral("settings-window-without-compositor"), QVAppearance::light);
}

// The test side: runs the window side on the display and passes on its verdict.
TEST(SettingsCornersDesktop, WithoutACompositorTheWindowHasSquareCornersNotBlackOnes)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    QProcess host;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    host.setProcessEnvironment(environment);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(QCoreApplication::applicationFilePath(),
               {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=SettingsCornersHost.*")});
    ASSERT_TRUE(host.waitForStarted(10000));
    if (!host.waitForFinished(120000)) {
        host.kill();
        host.waitForFinished();
        FAIL() << "the window side did not end in time";
    }
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0) << "the window side failed (its output is above)";
}

} // namespace
} // namespace qv
