#include "FakePermissionSystem.h"
#include "PermissionsService.h"
#include "TestEnvironment.h"

#include <QScopeGuard>
#include <QVariant>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

namespace {

using qv::PermissionKind;
using qv::PermissionsService;
using qv::PermissionStatus;
using qv::PermissionStatuses;

constexpr auto granted = PermissionStatus::granted;
constexpr auto denied = PermissionStatus::denied;
constexpr auto notDetermined = PermissionStatus::notDetermined;

const PermissionStatuses screenOnly{{PermissionKind::screenRecording, granted},
                                    {PermissionKind::accessibility, denied},
                                    {PermissionKind::inputMonitoring, denied}};
const PermissionStatuses allGranted{{PermissionKind::screenRecording, granted},
                                    {PermissionKind::accessibility, granted},
                                    {PermissionKind::inputMonitoring, granted}};

class PermissionsServiceTest : public ::testing::Test {
protected:
    std::shared_ptr<qv::test::FakePermissionSystem> system = std::make_shared<qv::test::FakePermissionSystem>();
};

TEST_F(PermissionsServiceTest, HoldsEveryKindFromConstructionAndNotifiesOnEveryRefresh)
{
    PermissionsService service(system);
    EXPECT_EQ(service.statuses(), system->answers());

    int notifications = 0;
    QObject::connect(&service, &PermissionsService::statusesChanged, [&] { ++notifications; });
    service.refresh();
    EXPECT_EQ(notifications, 1); // also when nothing changed

    // The desktop's current answer is read directly; the published statuses wait for a refresh.
    system->setAnswer(PermissionKind::screenRecording, granted);
    EXPECT_EQ(service.status(PermissionKind::screenRecording), granted);
    EXPECT_EQ(service.statuses().at(PermissionKind::screenRecording), denied);
    EXPECT_FALSE(service.canCapture());
    service.refresh();
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(service.canCapture());
    EXPECT_EQ(service.property("canCapture").toBool(), true);
}

// Answers what the test sets, from any thread; an ask it is told to hold answers what was set when
// it was asked, once let go. Let go in a scope guard: a held ask left waiting hangs the test binary.
class HeldPermissionSystem final : public qv::PermissionSystem {
public:
    void set(PermissionStatuses answers)
    {
        const std::lock_guard lock(m_mutex);
        m_answers = std::move(answers);
    }
    void holdNextAsk()
    {
        const std::lock_guard lock(m_mutex);
        m_holdNext = true;
    }
    void letGo()
    {
        std::call_once(m_letGoOnce, [this] { m_letGo.set_value(); });
    }
    // Whether a held ask has come and waits.
    bool isHolding() const { return m_holding; }
    // How often the desktop was asked.
    int asks() const { return m_asks; }

    PermissionStatuses statuses() override
    {
        ++m_asks;
        std::unique_lock lock(m_mutex);
        const PermissionStatuses answers = m_answers;
        if (std::exchange(m_holdNext, false)) {
            lock.unlock();
            m_holding = true;
            m_letGone.wait();
        }
        return answers;
    }
    PermissionStatus status(PermissionKind kind) override { return statuses().at(kind); }
    bool request(PermissionKind) override { return false; }
    bool canOpenSettings(PermissionKind) override { return false; }
    void openSettings(PermissionKind) override {}

private:
    std::mutex m_mutex;
    PermissionStatuses m_answers{{PermissionKind::screenRecording, denied},
                                 {PermissionKind::accessibility, denied},
                                 {PermissionKind::inputMonitoring, denied}};
    bool m_holdNext = false;
    std::atomic<bool> m_holding = false;
    std::atomic<int> m_asks = 0;
    std::once_flag m_letGoOnce;
    std::promise<void> m_letGo;
    const std::shared_future<void> m_letGone = m_letGo.get_future().share();
};

TEST_F(PermissionsServiceTest, ABackgroundRefreshPublishesTheDesktopsLaterAnswerUnlessANewerRefreshCameFirst)
{
    for (const bool refreshedMeanwhile : {false, true}) {
        SCOPED_TRACE(refreshedMeanwhile);
        auto held = std::make_shared<HeldPermissionSystem>();
        const auto release = qScopeGuard([held] { held->letGo(); });
        PermissionsService service(held);
        std::vector<PermissionStatuses> published;
        QObject::connect(&service, &PermissionsService::statusesChanged, [&] { published.push_back(service.statuses()); });

        held->set(screenOnly);
        held->holdNextAsk();
        service.refreshInBackground();
        // The caller does not wait for the desktop.
        EXPECT_TRUE(published.empty());
        EXPECT_FALSE(service.canCapture());
        if (!refreshedMeanwhile) {
            held->letGo();
            ASSERT_TRUE(qv::test::waitUntil([&] { return !published.empty(); }));
            EXPECT_EQ(published, std::vector{screenOnly});
            continue;
        }
        // The desktop changes and a refresh publishes that before the held answer comes.
        ASSERT_TRUE(qv::test::waitUntil([&] { return held->isHolding(); }));
        held->set(allGranted);
        service.refresh();
        held->letGo();
        // Answers come back in the order they were asked: once the next one is published, the
        // held one has come too.
        service.refreshInBackground();
        ASSERT_TRUE(qv::test::waitUntil([&] { return published.size() >= 2; }));
        EXPECT_EQ(published, (std::vector{allGranted, allGranted}));
        EXPECT_TRUE(service.canCaptureWithIntelligence());
    }
}

TEST_F(PermissionsServiceTest, BackgroundRefreshesAskedWhileOneRunsAskTheDesktopOnceMoreAfterIt)
{
    auto held = std::make_shared<HeldPermissionSystem>();
    const auto release = qScopeGuard([held] { held->letGo(); });
    PermissionsService service(held);
    std::vector<PermissionStatuses> published;
    QObject::connect(&service, &PermissionsService::statusesChanged, [&] { published.push_back(service.statuses()); });
    const int asksBefore = held->asks();

    held->set(screenOnly);
    held->holdNextAsk();
    service.refreshInBackground();
    ASSERT_TRUE(qv::test::waitUntil([&] { return held->isHolding(); }));
    // The window comes forward again and again while the desktop is slow to answer.
    held->set(allGranted);
    for (int i = 0; i < 3; ++i)
        service.refreshInBackground();
    held->letGo();
    ASSERT_TRUE(qv::test::waitUntil([&] { return !published.empty(); }));
    // The held answer is superseded; a single ask after it answers for every later refresh.
    EXPECT_EQ(published, std::vector{allGranted});
    EXPECT_EQ(held->asks() - asksBefore, 2);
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
        system->setAnswers({{PermissionKind::screenRecording, c.screen},
                            {PermissionKind::accessibility, c.accessibility},
                            {PermissionKind::inputMonitoring, c.input}});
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
