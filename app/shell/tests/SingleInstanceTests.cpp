#include "shell/SingleInstance.h"

#include "TestEnvironment.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv;

namespace {

// A socket file as a program killed while running leaves it: bound, and nobody
// listening.
void leaveDeadSocket(const QString& name)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = name.toLocal8Bit();
    std::memcpy(address.sun_path, path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1));
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

} // namespace

TEST(SingleInstanceTest, ASecondStartHandsItsFilesToTheRunningProgramEvenOverTheSocketOfAKilledOne)
{
    const QString name
        = test::isolatedHome() + QStringLiteral("/instance-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    EXPECT_FALSE(SingleInstance::forward({QStringLiteral("/tmp/a.quillora")}, name)) << "nobody runs";
    ASSERT_NO_FATAL_FAILURE(leaveDeadSocket(name));
    EXPECT_FALSE(SingleInstance::forward({QStringLiteral("/tmp/a.quillora")}, name)) << "nobody answers";

    std::vector<QStringList> received;
    const SingleInstance running([&](const QStringList& files) { received.push_back(files); }, name);
    ASSERT_TRUE(running.isListening());
    const std::vector<QStringList> starts{
        {QStringLiteral("/home/ann/Guides/Print a page.quillora"), QStringLiteral("/home/ann/Schnell “Ü”.QUILLORA")},
        {}};
    for (const QStringList& files : starts) {
        std::atomic<int> forwarded{-1};
        std::thread second([&] { forwarded = SingleInstance::forward(files, name) ? 1 : 0; });
        EXPECT_TRUE(test::waitUntil([&] { return forwarded != -1; }));
        second.join();
        EXPECT_EQ(forwarded, 1);
    }
    EXPECT_TRUE(test::waitUntil([&] { return received.size() == starts.size(); }));
    EXPECT_EQ(received, starts) << "a plain start hands over nothing, which brings the program forward";
}

TEST(SingleInstanceTest, AStartThatCouldNotHandOverLeavesTheSocketOfTheProgramThatRuns)
{
    const QString name
        = test::isolatedHome() + QStringLiteral("/instance-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    std::vector<QStringList> received;
    auto first = std::make_unique<SingleInstance>([&](const QStringList& files) { received.push_back(files); }, name);
    ASSERT_TRUE(first->isListening());
    EXPECT_FALSE(first->isHeldElsewhere());
    const SingleInstance racing([](const QStringList&) { ADD_FAILURE() << "the second start took the hand-overs"; }, name);
    EXPECT_FALSE(racing.isListening());
    EXPECT_TRUE(racing.isHeldElsewhere()) << "a second start, which must not run beside the first";

    const QStringList files{QStringLiteral("/home/ann/Guides/Print a page.quillora")};
    std::atomic<int> forwarded{-1};
    std::thread later([&] { forwarded = SingleInstance::forward(files, name) ? 1 : 0; });
    EXPECT_TRUE(test::waitUntil([&] { return forwarded != -1; }));
    later.join();
    EXPECT_EQ(forwarded, 1);
    EXPECT_TRUE(test::waitUntil([&] { return received.size() == 1; }));

    first.reset();
    EXPECT_TRUE(SingleInstance([](const QStringList&) {}, name).isListening()) << "the next program takes over";
}

TEST(SingleInstanceTest, AStartThatLostTheRaceHandsItsFilesOverOnceTheWinnerListens)
{
    const QString name
        = test::isolatedHome() + QStringLiteral("/instance-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const QStringList files{QStringLiteral("/home/ann/Guides/Print a page.quillora")};
    std::atomic<int> forwarded{-1};
    std::thread loser([&] { forwarded = SingleInstance::forwardOnceListening(files, std::chrono::seconds(30), name); });
    std::vector<QStringList> received;
    const SingleInstance winner([&](const QStringList& handedOver) { received.push_back(handedOver); }, name);
    ASSERT_TRUE(winner.isListening());
    EXPECT_TRUE(test::waitUntil([&] { return forwarded != -1; }));
    loser.join();
    EXPECT_EQ(forwarded, 1);
    EXPECT_TRUE(test::waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received, std::vector<QStringList>{files});
}
