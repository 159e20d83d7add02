#include "DesignTestSupport.h"
#include "HeadlessServices.h"
#include "QVTheme.h"
#include "TestEnvironment.h"
#include "StubPortal.h"
#include "linux/PortalColorScheme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QLabel>
#include <QStyle>

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

TEST(Theme, AWidgetDrawsInTheLookGivenToItOrItsNearestAncestor)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* inner = new QWidget(panel);
    QVTheme::setAppearance(&window, QVAppearance::dark);
    EXPECT_EQ(QVTheme::appearanceOf(inner), QVAppearance::dark);
    EXPECT_EQ(QVColor::card.resolve(inner), colorFromHex(0x242424));
    QVTheme::setAppearance(panel, QVAppearance::light);
    EXPECT_EQ(QVTheme::appearanceOf(inner), QVAppearance::light);
    EXPECT_EQ(QVTheme::appearanceOf(&window), QVAppearance::dark);
    // Standard controls inside take the colours of the look through the palette.
    EXPECT_EQ(inner->palette().color(QPalette::Window), colorFromHex(0xF4F3F1));
    EXPECT_EQ(window.palette().color(QPalette::Text), colorFromHex(0xF0F0F0));
}

TEST(Theme, ForcedLookReachesEveryWindowOfTheApplication)
{
    QVTheme& theme = QVTheme::shared();
    theme.install(QDBusConnection(QStringLiteral("no-bus")));
    // Without a portal the desktop states no preference: light.
    const QVAppearance desktop = theme.desktopAppearance();
    EXPECT_EQ(desktop, QVAppearance::light);
    const QVAppearance other = QVAppearance::dark;
    QLabel open;
    int changes = 0;
    QObject::connect(&theme, &QVTheme::appearanceChanged, &open, [&] { ++changes; });

    theme.setForcedAppearance(other);
    // Widgets take a new application palette from the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(theme.appearance(), other);
    EXPECT_EQ(QVTheme::appearanceOf(&open), other);
    EXPECT_EQ(open.palette().color(QPalette::Window), QVColor::canvas.resolve(other));
    QLabel later;
    EXPECT_EQ(later.palette().color(QPalette::WindowText), QVColor::text.resolve(other));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));

    theme.setForcedAppearance(std::nullopt);
    QCoreApplication::processEvents();
    EXPECT_EQ(theme.appearance(), desktop);
    EXPECT_EQ(open.palette().color(QPalette::Window), QVColor::canvas.resolve(desktop));
    EXPECT_EQ(changes, 2);
}

TEST(Theme, TheApplicationFollowsTheDesktopPortalsLightOrDarkChoice)
{
    test::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    test::StubPortal portal(bus.address(), 1);
    ASSERT_TRUE(portal.isRegistered());
    QDBusConnection appSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("app"));

    // A running portal is asked at once: the first window is already dark.
    QVTheme& theme = QVTheme::shared();
    theme.install(appSide);
    EXPECT_EQ(theme.appearance(), QVAppearance::dark);
    QLabel window;
    EXPECT_EQ(window.palette().color(QPalette::Window), QVColor::canvas.resolve(QVAppearance::dark));

    // Changes while the program runs: light, then no preference (light), then dark again.
    for (const auto& [scheme, look] : {std::pair{2u, QVAppearance::light}, std::pair{0u, QVAppearance::light},
                                       std::pair{1u, QVAppearance::dark}}) {
        portal.setColorScheme(scheme);
        EXPECT_TRUE(test::waitUntil([&, look = look] { return theme.appearance() == look; }, 5s)) << scheme;
        QCoreApplication::processEvents();
        EXPECT_EQ(window.palette().color(QPalette::Window), QVColor::canvas.resolve(look)) << scheme;
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
}

TEST(Theme, APortalThatStartsLaterIsFollowedFromItsFirstChange)
{
    test::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    QDBusConnection appSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("app"));
    PortalColorScheme scheme(appSide, nullptr);
    EXPECT_FALSE(scheme.preference()) << "nothing answers yet";
    test::StubPortal portal(bus.address(), 1);
    ASSERT_TRUE(portal.isRegistered());
    // Said again until the program has learnt who the portal is.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            portal.setColorScheme(2);
            return scheme.preference() == QVAppearance::light;
        },
        5s));

    portal.setColorScheme(0);
    EXPECT_TRUE(test::waitUntil([&] { return !scheme.preference(); }, 5s)) << "no preference states nothing";
    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
}

TEST(Theme, WithoutAPortalTheDesktopStatesNothing)
{
    PortalColorScheme scheme(QDBusConnection(QStringLiteral("no-bus")), nullptr);
    EXPECT_FALSE(scheme.preference());
    EXPECT_EQ(PortalColorScheme::appearanceForValue(QVariant(QStringLiteral("dark"))), std::nullopt);
    EXPECT_EQ(PortalColorScheme::appearanceForValue(QVariant::fromValue(QDBusVariant(uint(1)))), QVAppearance::dark);
}

} // namespace
} // namespace qv

