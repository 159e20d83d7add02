#include "ManualScheduler.h"
#include "SystemScheduler.h"
#include "TestEnvironment.h"

#include <gtest/gtest.h>

#include <vector>

using namespace std::chrono_literals;

namespace qv {
namespace {

TEST(ManualScheduler, RunsDueTasksInTimeOrderAndSkipsCancelledOnes)
{
    test::ManualScheduler scheduler;
    std::vector<int> order;
    auto late = scheduler.schedule(1200ms, [&] { order.push_back(3); });
    auto early = scheduler.schedule(450ms, [&] { order.push_back(1); });
    auto sameTime = scheduler.schedule(450ms, [&] { order.push_back(2); });
    auto cancelled = scheduler.schedule(100ms, [&] { order.push_back(99); });
    cancelled.cancel();
    {
        auto dropped = scheduler.schedule(100ms, [&] { order.push_back(98); });
    }

    scheduler.advance(449ms);
    EXPECT_TRUE(order.empty());
    EXPECT_TRUE(early.isPending());
    scheduler.advance(1ms);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(early.isPending());
    scheduler.advance(10s);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(scheduler.pendingCount(), 0u);
}

TEST(ManualScheduler, TasksScheduledByTasksRunWhenTheyFallInsideTheStepAndTimeIsTheirs)
{
    test::ManualScheduler scheduler;
    const auto start = scheduler.now();
    const QDateTime wallStart = scheduler.currentDateTime();
    ScheduledTask second;
    std::vector<Scheduler::Duration> ranAt;
    auto first = scheduler.schedule(1s, [&] {
        ranAt.push_back(scheduler.now() - start);
        second = scheduler.schedule(600ms, [&] { ranAt.push_back(scheduler.now() - start); });
    });
    scheduler.advance(2s);
    ASSERT_EQ(ranAt.size(), 2u);
    EXPECT_EQ(ranAt[0], Scheduler::Duration(1s));
    EXPECT_EQ(ranAt[1], Scheduler::Duration(1600ms));
    EXPECT_EQ(scheduler.now() - start, Scheduler::Duration(2s));
    EXPECT_EQ(wallStart.msecsTo(scheduler.currentDateTime()), 2000);
}

TEST(SystemScheduler, RunsOnTheEventLoopAfterTheDelayUnlessCancelled)
{
    SystemScheduler scheduler;
    bool ran = false;
    bool cancelledRan = false;
    const auto start = scheduler.now();
    auto task = scheduler.schedule(20ms, [&] { ran = true; });
    auto cancelled = scheduler.schedule(1ms, [&] { cancelledRan = true; });
    cancelled.cancel();
    ASSERT_TRUE(test::waitUntil([&] { return ran; }));
    EXPECT_GE(scheduler.now() - start, Scheduler::Duration(20ms));
    EXPECT_FALSE(cancelledRan);
    EXPECT_FALSE(task.isPending());
}

} // namespace
} // namespace qv
