#include "BackgroundThreadPool.h"

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace qv {
namespace {

TEST(BackgroundThreadPoolTests, RunsWorkBelowTheCallersPriorityAndHandsBackItsResultOrError)
{
    BackgroundThreadPool pool(1);
    QFuture<int> niceness = pool.run([] { return getpriority(PRIO_PROCESS, id_t(gettid())); });
    QFuture<int> failing = pool.run([]() -> int { throw std::runtime_error("no picture"); });
    bool ran = false;
    QFuture<void> withoutResult = pool.run([&] { ran = true; });
    niceness.waitForFinished();
    withoutResult.waitForFinished();
    EXPECT_TRUE(ran);
    EXPECT_FALSE(BackgroundThreadPool::wasStopped(withoutResult));
    EXPECT_GE(niceness.result(), BackgroundThreadPool::niceness);
    EXPECT_THROW(failing.waitForFinished(), std::runtime_error);
    EXPECT_FALSE(BackgroundThreadPool::wasStopped(niceness));
    EXPECT_FALSE(BackgroundThreadPool::wasStopped(failing)) << "a failure is no stop";
    EXPECT_FALSE(BackgroundThreadPool::stopRequested()) << "only the pool's own work is told to stop";
}

TEST(BackgroundThreadPoolTests, StopEndsWorkUnderWayDropsWorkNotBegunAndTakesWorkAgain)
{
    BackgroundThreadPool pool(1);
    std::latch begun(1);
    QFuture<int> longWork = pool.run([&] {
        begun.count_down();
        while (!BackgroundThreadPool::stopRequested())
            std::this_thread::yield();
        return 1;
    });
    QFuture<int> waiting = pool.run([] { return 2; });
    begun.wait();
    pool.stop();
    EXPECT_TRUE(BackgroundThreadPool::wasStopped(longWork)) << "what work cut short returns is not its result";
    EXPECT_EQ(longWork.resultCount(), 0);
    EXPECT_TRUE(BackgroundThreadPool::wasStopped(waiting)) << "work not begun is dropped";

    QFuture<int> later = pool.run([] { return BackgroundThreadPool::stopRequested() ? 0 : 3; });
    later.waitForFinished();
    EXPECT_EQ(later.result(), 3);
}

} // namespace
} // namespace qv
