#include "DesignTestSupport.h"
#include "HeadlessServices.h"
#include "QVTheme.h"
#include "TestEnvironment.h"
#include "linux/PortalColorScheme.h"

#include <QApplication>
#include <QDBusAbstractAdaptor>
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
    const QVAppearance desktop = theme.desktopAppearance();
    const QVAppearance other = desktop == QVAppearance::dark ? QVAppearance::light : QVAppearance::dark;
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

// The Settings interface of a desktop portal, answering as the real one does (Read wraps the value in
// a second variant).
class FakePortalSettings : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit FakePortalSettings(QObject* parent)
        : QDBusAbstractAdaptor(parent)
    {
    }

public Q_SLOTS:
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        if (nameSpace == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1))));
        return QDBusVariant(QString());
    }
};

TEST(Theme, FollowsTheDesktopPortalsColourScheme)
{
    test::PrivateSessionBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    QDBusConnection portalSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("fake-portal"));
    QDBusConnection appSide = QDBusConnection::connectToBus(bus.address(), QStringLiteral("app"));
    QObject portalObject;
    new FakePortalSettings(&portalObject);
    ASSERT_TRUE(portalSide.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), &portalObject));
    ASSERT_TRUE(portalSide.registerService(QStringLiteral("org.freedesktop.portal.Desktop")));

    PortalColorScheme scheme(appSide, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return scheme.preference() == QVAppearance::dark; }, 5s));

    const auto announce = [&](const QString& nameSpace, uint value) {
        QDBusMessage changed = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/portal/desktop"),
                                                          QStringLiteral("org.freedesktop.portal.Settings"),
                                                          QStringLiteral("SettingChanged"));
        changed << nameSpace << QStringLiteral("color-scheme") << QVariant::fromValue(QDBusVariant(value));
        portalSide.send(changed);
    };
    announce(QStringLiteral("org.freedesktop.other"), 2);
    announce(QStringLiteral("org.freedesktop.appearance"), 2);
    EXPECT_TRUE(test::waitUntil([&] { return scheme.preference() == QVAppearance::light; }, 5s));
    // "No preference" leaves the choice to the palette.
    announce(QStringLiteral("org.freedesktop.appearance"), 0);
    EXPECT_TRUE(test::waitUntil([&] { return !scheme.preference(); }, 5s));

    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-portal"));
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

#include "ThemeTests.moc"
