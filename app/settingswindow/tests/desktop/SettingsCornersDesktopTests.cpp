// The settings window on an X11 desktop without a compositing manager (the headless desktop's
// window manager composites nothing): its corners are square and drawn, never black.
#include "../SettingsTestSupport.h"
#include "Gallery.h"
#include "QVColor.h"
#include "TestEnvironment.h"
#include "WindowSide.h"
#include "settingswindow/SettingsView.h"

#include <QGuiApplication>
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
    // The X server shows what the window painted once its backing store has been flushed: its
    // action bar along the bottom edge is never black.
    const auto painted = [](const QImage& seen) { return seen.pixelColor(seen.width() / 2, seen.height() - 20).lightness() > 60; };
    const QImage seen = test::screenOnceShown(window.geometry(), painted);
    ASSERT_TRUE(painted(seen)) << "the window never showed";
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
    EXPECT_TRUE(test::runWindowSide(QStringLiteral("SettingsCornersHost.*")));
}

} // namespace
} // namespace qv
