// The permissions of real desktop sessions: each test starts the X server, session bus and
// accessibility launcher it needs and stops them again, so tests never share a display or bus.
#include "HeadlessServices.h"
#include "PermissionsService.h"
#include "QVLocalized.h"
#include "linux/LinuxPermissionSystem.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using qv::DesktopSession;
using qv::LinuxPermissionSystem;
using qv::PermissionKind;
using qv::PermissionsService;
using qv::PermissionStatus;
using namespace std::chrono_literals;

constexpr auto granted = PermissionStatus::granted;
constexpr auto denied = PermissionStatus::denied;

std::shared_ptr<LinuxPermissionSystem> systemOf(const DesktopSession& session)
{
    return std::make_shared<LinuxPermissionSystem>(session);
}

// gtest's EXPECT_EQ on the whole map, readable by kind.
std::map<QString, QString> readable(const qv::PermissionStatuses& statuses)
{
    std::map<QString, QString> result;
    for (const auto& [kind, status] : statuses)
        result[qv::toString(kind)] = qv::toString(status);
    return result;
}

std::map<QString, QString> expected(PermissionStatus screen, PermissionStatus accessibility, PermissionStatus input)
{
    return {{"screenRecording", qv::toString(screen)},
            {"accessibility", qv::toString(accessibility)},
            {"inputMonitoring", qv::toString(input)}};
}

class DesktopSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
    }

    std::unique_ptr<qv::test::PrivateXServer> startXServer(const QStringList& arguments = {})
    {
        auto server = std::make_unique<qv::test::PrivateXServer>(arguments);
        if (!server->isRunning())
            skipReason = "no X server: " + server->failure();
        return server;
    }

    // The accessibility bus launcher, with assistive technology support off as on a fresh desktop.
    void startAtSpiLauncher(const QString& display)
    {
        const QString launcher = "/usr/libexec/at-spi-bus-launcher";
        if (!qv::test::hasProgram(launcher)) {
            skipReason = launcher + " is not installed";
            return;
        }
        QProcessEnvironment environment = bus.environment();
        environment.insert("DISPLAY", display);
        environment.insert("HOME", home.path());
        environment.insert("GSETTINGS_BACKEND", "memory");
        if (!atSpi.start(launcher, {"--launch-immediately"}, environment) || !bus.waitForName("org.a11y.Bus", true, 10s))
            skipReason = "the accessibility bus launcher did not start: " + atSpi.failure();
    }

    DesktopSession session(const QString& display) const
    {
        return {.display = display, .sessionBusAddress = bus.address(), .isWayland = false, .currentDesktop = {}};
    }

    qv::test::PrivateSessionBus bus;
    QTemporaryDir home;
    qv::test::ServiceProcess atSpi;
    QString skipReason;
};

TEST_F(DesktopSessionTest, WithoutADisplayNothingCanBeCaptured)
{
    const PermissionsService service(systemOf(session("")));
    EXPECT_EQ(readable(service.statuses()), expected(denied, denied, denied));
    EXPECT_FALSE(service.canCapture());
}

TEST_F(DesktopSessionTest, AnX11DisplayGrantsScreenRecordingAndInputMonitoring)
{
    const auto xserver = startXServer();
    if (!skipReason.isEmpty())
        GTEST_SKIP() << skipReason.toStdString();

    const PermissionsService service(systemOf(session(xserver->display())));
    // No accessibility launcher on this bus: assistive technology support is unreachable.
    EXPECT_EQ(readable(service.statuses()), expected(granted, denied, granted));
    EXPECT_TRUE(service.canCapture());
    EXPECT_FALSE(service.canCaptureWithIntelligence());

    // The same display inside a Wayland session sees no other program: nothing is granted.
    DesktopSession wayland = session(xserver->display());
    wayland.isWayland = true;
    const PermissionsService inWayland(systemOf(wayland));
    EXPECT_EQ(readable(inWayland.statuses()), expected(denied, denied, denied));
    EXPECT_FALSE(inWayland.canCapture());
    // It says so, rather than that no display is reachable.
    for (const PermissionKind kind : {PermissionKind::screenRecording, PermissionKind::inputMonitoring}) {
        EXPECT_EQ(inWayland.whenDenied(kind), qv::QVLocalized("permission.waylandSession.denied"));
        EXPECT_EQ(service.whenDenied(kind), qv::whenDenied(kind));
    }
    EXPECT_EQ(inWayland.whenDenied(PermissionKind::accessibility), qv::whenDenied(PermissionKind::accessibility));
}

TEST_F(DesktopSessionTest, ADisplayWithoutRecordDeniesInputMonitoring)
{
    const auto xserver = startXServer({"-extension", "RECORD"});
    if (!skipReason.isEmpty())
        GTEST_SKIP() << skipReason.toStdString();

    const PermissionsService service(systemOf(session(xserver->display())));
    EXPECT_EQ(service.statuses().at(PermissionKind::screenRecording), granted);
    EXPECT_EQ(service.statuses().at(PermissionKind::inputMonitoring), denied);
}

TEST_F(DesktopSessionTest, AccessibilityFollowsAtSpiAndTheRequestSwitchesItOn)
{
    const auto xserver = startXServer();
    if (skipReason.isEmpty())
        startAtSpiLauncher(xserver->display());
    if (!skipReason.isEmpty())
        GTEST_SKIP() << skipReason.toStdString();

    PermissionsService service(systemOf(session(xserver->display())));
    EXPECT_EQ(service.statuses().at(PermissionKind::accessibility), denied);

    service.request(PermissionKind::accessibility);
    EXPECT_EQ(readable(service.statuses()), expected(granted, granted, granted));
    EXPECT_TRUE(service.canCaptureWithIntelligence());
}

TEST_F(DesktopSessionTest, ARefusedRequestLeavesTheStatusDenied)
{
    // Without a launcher on the bus the request cannot switch anything on.
    PermissionsService service(systemOf(session("")));
    service.request(PermissionKind::accessibility);
    service.request(PermissionKind::screenRecording);
    EXPECT_EQ(readable(service.statuses()), expected(denied, denied, denied));
}

} // namespace
