// The wizard's permission rows over a real desktop session: an X server, a session bus and the
// accessibility bus launcher of its own, with assistive technology support off as on a fresh
// desktop. The Accessibility row's button switches it on and the row follows.
#include "AppSettings.h"
#include "HeadlessServices.h"
#include "PermissionsService.h"
#include "PreferenceStore.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"
#include "linux/LinuxPermissionSystem.h"
#include "onboarding/OnboardingView.h"
#include "onboarding/OnboardingWindowController.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

class OnboardingDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
        xserver = std::make_unique<test::PrivateXServer>();
        if (!xserver->isRunning())
            GTEST_SKIP() << "no X server: " << xserver->failure().toStdString();
        const QString launcher = QStringLiteral("/usr/libexec/at-spi-bus-launcher");
        if (!test::hasProgram(launcher))
            GTEST_SKIP() << launcher.toStdString() << " is not installed";
        QProcessEnvironment environment = bus.environment();
        environment.insert(QStringLiteral("DISPLAY"), xserver->display());
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        if (!atSpi.start(launcher, {QStringLiteral("--launch-immediately")}, environment)
            || !bus.waitForName(QStringLiteral("org.a11y.Bus"), true, 10s))
            GTEST_SKIP() << "the accessibility bus launcher did not start: " << atSpi.failure().toStdString();
    }

    test::PrivateSessionBus bus;
    std::unique_ptr<test::PrivateXServer> xserver;
    QTemporaryDir home;
    test::ServiceProcess atSpi;
};

TEST_F(OnboardingDesktopTest, TheAccessibilityRowSwitchesAssistiveTechnologiesOn)
{
    const DesktopSession session{.display = xserver->display(), .sessionBusAddress = bus.address(), .isWayland = false,
                                 .currentDesktop = {}};
    PermissionsService permissions(std::make_shared<LinuxPermissionSystem>(session));
    QTemporaryDir folder;
    PreferenceStore store(QStringLiteral("app.quillora.mac"), folder.path());
    AppSettings settings(store, folder.filePath(QStringLiteral("logo.png")), IntelligenceCredentialAccess::isolated());
    OnboardingWindowController wizard({.settings = &settings, .permissions = &permissions, .onFinish = {}, .relaunch = {},
                                       .x11Session = true});
    wizard.show(OnboardingPage::permissions);

    const auto row = [&] {
        return wizard.window()->findChild<QWidget*>(QStringLiteral("onboarding.permission.accessibility"));
    };
    const QString missing = whenDenied(PermissionKind::accessibility);
    const QString granted = QVLocalized(QStringLiteral("onboarding.granted"));
    ASSERT_NE(row(), nullptr);
    EXPECT_EQ(row()->accessibleDescription(), missing);
    EXPECT_NE(row()->findChild<QWidget*>(QStringLiteral("onboarding.denied")), nullptr);

    auto* turnOn = row()->findChild<QAbstractButton*>(QStringLiteral("onboarding.grant.accessibility"));
    ASSERT_NE(turnOn, nullptr);
    QTest::mouseClick(turnOn, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return row() && row()->accessibleDescription() == granted; }, 10s));
    EXPECT_EQ(row()->findChild<QWidget*>(QStringLiteral("onboarding.denied")), nullptr);
    EXPECT_EQ(row()->findChild<QAbstractButton*>(QStringLiteral("onboarding.grant.accessibility")), nullptr);
    EXPECT_EQ(permissions.statuses().at(PermissionKind::accessibility), PermissionStatus::granted);
    EXPECT_TRUE(wizard.window()->mayNeedRelaunch());
}

} // namespace
