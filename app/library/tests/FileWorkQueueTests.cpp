#include "library/FileWorkQueue.h"

#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <optional>
#include <thread>

namespace qv {
namespace {

// How each piece ended, in the order the ends arrived.
struct Ends {
    std::vector<QString> ends;

    std::function<void(const std::exception_ptr&)> of(const QString& name)
    {
        return [this, name](const std::exception_ptr& failure) {
            ends.push_back(name + (FileWorkQueue::wasStopped(failure) ? " stopped" : failure ? " failed" : " done"));
        };
    }
};

// Works until it is stopped.
void untilStopped(const FileWork& work)
{
    while (!work.isStopped())
        std::this_thread::yield();
    work.throwIfStopped();
}

TEST(FileWorkQueue, PiecesRunOneAtATimeOffTheWindowThreadInTheOrderAsked)
{
    FileWorkQueue queue;
    Ends ended;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<std::thread::id> worker;
    std::atomic<bool> secondRan = false;
    queue.enqueue({.title = "First",
                   .work =
                       [&, released](const FileWork& work) {
                           worker = std::this_thread::get_id();
                           work.setTotal(4);
                           work.advance(1);
                           released.wait();
                       },
                   .done = ended.of("first")});
    queue.enqueue({.title = "Second", .work = [&](const FileWork&) { secondRan = true; }, .done = ended.of("second")});
    queue.enqueue({.title = "Third", .work = [](const FileWork&) { throw std::runtime_error("disk full"); },
                   .done = ended.of("third")});
    ASSERT_TRUE(test::waitUntil([&] { return queue.progress() && queue.progress()->done == 0.25; }));
    EXPECT_EQ(queue.progress(), (FileWorkQueue::Progress{.title = "First", .done = 0.25, .waiting = 2}));
    EXPECT_NE(worker.load(), std::this_thread::get_id());
    EXPECT_FALSE(secondRan) << "the second waits its turn";

    QSignalSpy idle(&queue, &FileWorkQueue::becameIdle);
    release.set_value();
    ASSERT_TRUE(test::waitUntil([&] { return queue.isIdle(); }));
    EXPECT_EQ(ended.ends, (std::vector<QString>{"first done", "second done", "third failed"}));
    EXPECT_EQ(idle.count(), 1);
    EXPECT_EQ(queue.progress(), std::nullopt);
}

TEST(FileWorkQueue, CancelStopsTheRunningPieceAndAQuitDropsTheWaitingOnes)
{
    FileWorkQueue queue;
    Ends ended;
    queue.enqueue({.title = "A", .work = untilStopped, .done = ended.of("A")});
    queue.enqueue({.title = "B", .work = untilStopped, .done = ended.of("B")});
    queue.enqueue({.title = "C", .work = [](const FileWork&) {}, .done = ended.of("C")});
    ASSERT_TRUE(queue.progress());
    EXPECT_EQ(queue.progress()->title, "A");
    queue.cancelCurrent();
    ASSERT_TRUE(test::waitUntil([&] { return queue.progress() && queue.progress()->title == "B"; }));
    EXPECT_EQ(ended.ends, std::vector<QString>{"A stopped"}) << "the next one goes on";

    QSignalSpy idle(&queue, &FileWorkQueue::becameIdle);
    queue.stopAll();
    EXPECT_EQ(ended.ends, (std::vector<QString>{"A stopped", "C stopped"})) << "one not begun ends at once, untried";
    ASSERT_TRUE(test::waitUntil([&] { return queue.isIdle(); }));
    EXPECT_EQ(ended.ends, (std::vector<QString>{"A stopped", "C stopped", "B stopped"}));
    EXPECT_EQ(idle.count(), 1);
}

TEST(FileWorkQueue, AQueueGoingAwayStillTellsEveryPieceItWasStopped)
{
    Ends ended;
    {
        FileWorkQueue queue;
        queue.enqueue({.title = "A", .work = untilStopped, .done = ended.of("A")});
        queue.enqueue({.title = "B", .work = [](const FileWork&) {}, .done = ended.of("B")});
        queue.enqueue({.title = "C", .work = [](const FileWork&) {}, .done = ended.of("C")});
        ASSERT_TRUE(queue.progress());
    }
    EXPECT_EQ(ended.ends, (std::vector<QString>{"A stopped", "B stopped", "C stopped"}));

    // Its owner stops it first, while those who asked are still there: the end the work thread
    // sent is told once.
    FileWorkQueue queue;
    queue.enqueue({.title = "D", .work = untilStopped, .done = ended.of("D")});
    queue.enqueue({.title = "E", .work = [](const FileWork&) {}, .done = ended.of("E")});
    queue.stopAndWait();
    EXPECT_TRUE(queue.isIdle());
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.ends, (std::vector<QString>{"A stopped", "B stopped", "C stopped", "D stopped", "E stopped"}));
}

TEST(FileWorkQueue, AnEndThatWaitsHoldsUpNeitherTheNextPieceNorItsProgress)
{
    FileWorkQueue queue;
    Ends ended;
    QSignalSpy idle(&queue, &FileWorkQueue::becameIdle);
    std::optional<FileWorkQueue::Progress> progressMeanwhile;
    bool idleMeanwhile = true;
    bool nextEndedMeanwhile = false;
    // As a failure alert waits to be dismissed.
    const auto waitingEnd = [&](const std::exception_ptr& failure) {
        ended.of("A")(failure);
        progressMeanwhile = queue.progress();
        idleMeanwhile = queue.isIdle();
        nextEndedMeanwhile = test::waitUntil([&] { return ended.ends.size() == 3; });
    };
    queue.enqueue({.title = "A", .work = [](const FileWork&) { throw std::runtime_error("disk full"); }, .done = waitingEnd});
    queue.enqueue({.title = "B", .work = [](const FileWork&) {}, .done = ended.of("B")});
    queue.enqueue({.title = "C", .work = [](const FileWork&) {}, .done = ended.of("C")});
    ASSERT_TRUE(test::waitUntil([&] { return queue.isIdle() && idle.count() > 0; }, std::chrono::seconds(30)));
    EXPECT_EQ(progressMeanwhile, (FileWorkQueue::Progress{.title = "B", .done = 0, .waiting = 1}));
    EXPECT_FALSE(idleMeanwhile);
    EXPECT_TRUE(nextEndedMeanwhile);
    EXPECT_EQ(ended.ends, (std::vector<QString>{"A failed", "B done", "C done"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(idle.count(), 1);
}

} // namespace
} // namespace qv
