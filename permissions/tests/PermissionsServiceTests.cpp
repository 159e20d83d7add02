#include "FakePermissionSystem.h"
#include "PermissionsService.h"

#include <QVariant>
#include <gtest/gtest.h>

namespace {

using qv::PermissionKind;
using qv::PermissionsService;
using qv::PermissionStatus;
using qv::PermissionStatuses;

constexpr auto granted = PermissionStatus::granted;
constexpr auto denied = PermissionStatus::denied;
constexpr auto notDetermined = PermissionStatus::notDetermined;

class PermissionsServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<qv::test::FakePermissionSystem> system = std::make_shared<qv::test::FakePermissionSystem>();
};

TEST_F(PermissionsServiceTest, HoldsEveryKindFromConstructionAndNotifiesOnEveryRefresh)
{
    PermissionsService service(system);
    EXPECT_EQ(service.statuses(), system->answers);

    int notifications = 0;
    QObject::connect(&service, &PermissionsService::statusesChanged, [&] { ++notifications; });
    service.refresh();
    EXPECT_EQ(notifications, 1); // also when nothing changed

    // The desktop's current answer is read directly; the published statuses wait for a refresh.
    system->answers[PermissionKind::screenRecording] = granted;
    EXPECT_EQ(service.status(PermissionKind::screenRecording), granted);
    EXPECT_EQ(service.statuses().at(PermissionKind::screenRecording), denied);
    EXPECT_FALSE(service.canCapture());
    service.refresh();
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(service.canCapture());
    EXPECT_EQ(service.property("canCapture").toBool(), true);
}

TEST_F(PermissionsServiceTest, CaptureNeedsScreenRecordingAndIntelligenceNeedsAllThree)
{
    struct Case {
        PermissionStatus screen, accessibility, input;
        bool canCapture, withIntelligence;
    };
    const Case cases[] = {
        {granted, denied, notDetermined, true, false},
        {granted, granted, denied, true, false},
        {granted, granted, granted, true, true},
        {denied, granted, granted, false, false},
        {notDetermined, granted, granted, false, false},
    };
    for (const Case& c : cases) {
        system->answers = {{PermissionKind::screenRecording, c.screen},
                           {PermissionKind::accessibility, c.accessibility},
                           {PermissionKind::inputMonitoring, c.input}};
        const PermissionsService service(system);
        EXPECT_EQ(service.canCapture(), c.canCapture) << qv::toString(c.screen).toStdString();
        EXPECT_EQ(service.canCaptureWithIntelligence(), c.withIntelligence);
    }
}

TEST_F(PermissionsServiceTest, RequestOpensTheSettingsOnlyForARefusedScreenOrInputPermission)
{
    struct Case {
        PermissionKind kind;
        bool grants;
        bool opensSettings;
    };
    const Case cases[] = {
        {PermissionKind::screenRecording, false, true},
        {PermissionKind::screenRecording, true, false},
        {PermissionKind::inputMonitoring, false, true},
        {PermissionKind::inputMonitoring, true, false},
        {PermissionKind::accessibility, false, false},
        {PermissionKind::accessibility, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qv::toString(c.kind).toStdString() + (c.grants ? " granted" : " refused"));
        system = std::make_shared<qv::test::FakePermissionSystem>();
        system->requestGrants = c.grants;
        PermissionsService service(system);
        int notifications = 0;
        QObject::connect(&service, &PermissionsService::statusesChanged, [&] { ++notifications; });

        service.request(c.kind);
        EXPECT_EQ(system->requested, QList{c.kind});
        EXPECT_EQ(system->opened, c.opensSettings ? QList{c.kind} : QList<PermissionKind>());
        // The request ends with a refresh that publishes the desktop's new answer.
        EXPECT_EQ(notifications, 1);
        EXPECT_EQ(service.statuses().at(c.kind), c.grants ? granted : denied);
    }
}

} // namespace
