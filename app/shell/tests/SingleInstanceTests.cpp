#include "shell/SingleInstance.h"

#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include <sys/socket.h>
#include <sys/wait.h>
#include <sys/un.h>
#include <unistd.h>

using namespace qv;
using namespace std::chrono_literals;
using HandOver = SingleInstance::HandOver;

namespace {

constexpr std::chrono::seconds patience(10);

QString freshSocketName()
{
    return test::isolatedHome() + QStringLiteral("/instance-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
}

sockaddr_un unixAddress(const QByteArray& path)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min<std::size_t>(path.size(), sizeof address.sun_path - 1));
    return address;
}

// A socket file as a program killed while running leaves it: bound, and nobody
// listening.
void leaveDeadSocket(const QString& name)
{
    const int descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    const sockaddr_un address = unixAddress(QFile::encodeName(name));
    ASSERT_EQ(::bind(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(descriptor);
}

} // namespace

TEST(SingleInstanceTest, ASecondStartHandsItsFilesToTheRunningProgramEvenOverTheSocketOfAKilledOne)
{
    const QString name = freshSocketName();
    EXPECT_EQ(SingleInstance::forward({QByteArray("/tmp/a.quillora")}, patience, name), HandOver::notSent)
        << "nobody runs";
    ASSERT_NO_FATAL_FAILURE(leaveDeadSocket(name));
    EXPECT_EQ(SingleInstance::forward({QByteArray("/tmp/a.quillora")}, patience, name), HandOver::notSent)
        << "nobody answers";

    std::vector<QList<QByteArray>> received;
    const SingleInstance running([&](const QList<QByteArray>& files) { received.push_back(files); }, name);
    ASSERT_TRUE(running.isListening());
    const std::vector<QList<QByteArray>> starts{
        {"/home/ann/Guides/Print a page.quillora", "/home/ann/Schnell “Ü”.QUILLORA",
         "/home/ann/Latin-1 \xFC\xFF.quillora"},
        {}};
    for (const QList<QByteArray>& files : starts) {
        std::atomic<int> forwarded{-1};
        std::thread second([&] { forwarded = int(SingleInstance::forward(files, patience, name)); });
        EXPECT_TRUE(test::waitUntil([&] { return forwarded != -1; }));
        second.join();
        EXPECT_EQ(forwarded, int(HandOver::delivered));
    }
    EXPECT_TRUE(test::waitUntil([&] { return received.size() == starts.size(); }));
    EXPECT_EQ(received, starts) << "a plain start hands over nothing, which brings the program forward; a name "
                                   "that is not UTF-8 arrives as its bytes";
}

TEST(SingleInstanceTest, AStartThatCouldNotHandOverLeavesTheSocketOfTheProgramThatRuns)
{
    const QString name = freshSocketName();
    std::vector<QList<QByteArray>> received;
    auto first = std::make_unique<SingleInstance>([&](const QList<QByteArray>& files) { received.push_back(files); }, name);
    ASSERT_TRUE(first->isListening());
    EXPECT_FALSE(first->isHeldElsewhere());
    const SingleInstance racing([](const QList<QByteArray>&) { ADD_FAILURE() << "the second start took the hand-overs"; }, name);
    EXPECT_FALSE(racing.isListening());
    EXPECT_TRUE(racing.isHeldElsewhere()) << "a second start, which must not run beside the first";

    const QList<QByteArray> files{"/home/ann/Guides/Print a page.quillora"};
    std::atomic<int> forwarded{-1};
    std::thread later([&] { forwarded = int(SingleInstance::forward(files, patience, name)); });
    EXPECT_TRUE(test::waitUntil([&] { return forwarded != -1; }));
    later.join();
    EXPECT_EQ(forwarded, int(HandOver::delivered));
    EXPECT_TRUE(test::waitUntil([&] { return received.size() == 1; }));

    first.reset();
    EXPECT_TRUE(SingleInstance([](const QList<QByteArray>&) {}, name).isListening()) << "the next program takes over";
}

TEST(SingleInstanceTest, AStartThatLostTheRaceHandsItsFilesOverOnceTheWinnerListens)
{
    const QString name = freshSocketName();
    const QList<QByteArray> files{"/home/ann/Guides/Print a page.quillora"};
    std::atomic<int> forwarded{-1};
    std::thread loser([&] { forwarded = int(SingleInstance::forwardOnceListening(files, 30s, name)); });
    std::vector<QList<QByteArray>> received;
    const SingleInstance winner([&](const QList<QByteArray>& handedOver) { received.push_back(handedOver); }, name);
    ASSERT_TRUE(winner.isListening());
    EXPECT_TRUE(test::waitUntil([&] { return forwarded != -1; }));
    loser.join();
    EXPECT_EQ(forwarded, int(HandOver::delivered));
    EXPECT_TRUE(test::waitUntil([&] { return received.size() == 1; }));
    EXPECT_EQ(received, std::vector<QList<QByteArray>>{files});
}

TEST(SingleInstanceTest, TheSocketLivesInAFolderOnlyThisUserCanEnter)
{
    const QString base = test::isolatedHome() + QStringLiteral("/private-") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    ASSERT_TRUE(QDir().mkpath(base));
    const QString made = base + QStringLiteral("/made");
    EXPECT_TRUE(SingleInstance::privateFolder(made, true));
    EXPECT_EQ(QFile::permissions(made) & (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther), 0);
    EXPECT_TRUE(SingleInstance::privateFolder(made, false));

    const QString open = base + QStringLiteral("/open");
    ASSERT_TRUE(QDir().mkpath(open));
    QFile::setPermissions(open, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    EXPECT_FALSE(SingleInstance::privateFolder(open, true)) << "others may enter it";
    const QString link = base + QStringLiteral("/link");
    ASSERT_TRUE(QFile::link(made, link));
    EXPECT_FALSE(SingleInstance::privateFolder(link, true)) << "a link, whatever it leads to";
    if (::geteuid() == 0) {
        const QString theirs = base + QStringLiteral("/theirs");
        ASSERT_TRUE(QDir().mkpath(theirs));
        QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), 65534, 65534), 0);
        EXPECT_FALSE(SingleInstance::privateFolder(theirs, true)) << "another user's";
    }

    // Without a runtime folder the socket goes to a private folder of the user's own.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    const QString name = SingleInstance::socketName();
    qputenv("XDG_RUNTIME_DIR", runtime);
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(SingleInstance::privateFolder(QFileInfo(name).absolutePath(), false)) << name.toStdString();
}

TEST(SingleInstanceTest, PathsGoOnlyFromThisUserToThisUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs a second user: run as root, which can become nobody";
    // A folder open to everybody, as the temporary folder is.
    const QTemporaryDir shared(QDir::tempPath() + QStringLiteral("/quillora-shared-XXXXXX"));
    const QString folder = shared.path();
    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
    const QString name = folder + QStringLiteral("/socket");
    const QByteArray path = QFile::encodeName(name);

    // Another user listens at the path: this user's paths never go to it.
    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t listener = ::fork();
    if (listener == 0) {
        ::close(report[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = unixAddress(path);
        if (::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || ::listen(server, 1) != 0)
            ::_exit(3);
        if (::write(report[1], "L", 1) != 1) // listening
            ::_exit(4);
        const int connection = ::accept(server, nullptr, nullptr);
        char buffer[4096];
        const ssize_t received = connection < 0 ? 0 : ::read(connection, buffer, sizeof buffer);
        const char got = received > 0 ? 'P' : 'N';
        ::_exit(::write(report[1], &got, 1) == 1 ? 0 : 4);
    }
    ::close(report[1]);
    char state = 0;
    ASSERT_EQ(::read(report[0], &state, 1), 1);
    ASSERT_EQ(state, 'L');
    EXPECT_EQ(SingleInstance::forward({"/home/ann/private plans.quillora"}, patience, name), HandOver::notSent);
    ASSERT_EQ(::read(report[0], &state, 1), 1);
    EXPECT_EQ(state, 'N') << "the other user received the paths";
    ::close(report[0]);
    ::waitpid(listener, nullptr, 0);
    ::unlink(path.constData());

    // This user listens; another user's hand-over is refused.
    std::vector<QList<QByteArray>> received;
    const SingleInstance running([&](const QList<QByteArray>& files) { received.push_back(files); }, name);
    ASSERT_TRUE(running.isListening());
    QFile::setPermissions(name, QFileDevice::Permissions(0x7777)); // as if anybody could connect
    const pid_t sender = ::fork();
    if (sender == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(2);
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = unixAddress(path);
        if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(3);
        const char message[] = "2B0A4E8C-5C1D-4A4B-9E0F-3D2C1B0A9F8E\0/etc/shadow.quillora\0\0";
        ::_exit(::write(client, message, sizeof message - 1) > 0 ? 0 : 4);
    }
    int status = 0;
    ::waitpid(sender, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not even connect";
    EXPECT_FALSE(test::waitUntil([&] { return !received.empty(); }, std::chrono::milliseconds(500)));
}

TEST(SingleInstanceTest, AProgramThatCannotListenSaysWhyAndLeavesLaterStartsToThemselves)
{
    // A socket path longer than the system takes.
    const QString folder = test::isolatedHome() + u'/' + QString(100, u'd');
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString name = folder + QStringLiteral("/app.quillora.Quillora");
    const SingleInstance first([](const QList<QByteArray>&) {}, name);
    EXPECT_FALSE(first.isListening());
    EXPECT_FALSE(first.isHeldElsewhere());
    EXPECT_FALSE(first.listenError().isEmpty());
    const SingleInstance later([](const QList<QByteArray>&) {}, name);
    EXPECT_FALSE(later.isHeldElsewhere()) << "the lock was let go";

    // The reasons of the program's own are told in the user's language.
    EXPECT_EQ(SingleInstance([](const QList<QByteArray>&) {}, QString()).listenError(),
              QVLocalized(QStringLiteral("shell.error.noPrivateFolder")));
    const QString unmade = test::isolatedHome() + QStringLiteral("/no such folder/app.quillora.Quillora");
    const SingleInstance lockless([](const QList<QByteArray>&) {}, unmade);
    EXPECT_FALSE(lockless.isHeldElsewhere());
    EXPECT_EQ(lockless.listenError(), QVLocalized(QStringLiteral("shell.error.lockFileUnmade"), unmade + QStringLiteral(".lock")));
}

TEST(SingleInstanceTest, AProgramBusyForLongGetsEachHandOverOnceAndEachSecondStartTellsTheTruth)
{
    const QString name = freshSocketName();
    std::vector<QList<QByteArray>> received;
    const SingleInstance running([&](const QList<QByteArray>& files) { received.push_back(files); }, name);
    ASSERT_TRUE(running.isListening());
    const QList<QByteArray> patientFiles{"/home/ann/Small B.quillora"};
    const QList<QByteArray> hastyFiles{"/home/ann/Small C.quillora"};
    std::atomic<int> patient{-1};
    std::atomic<int> hasty{-1};
    std::thread patientStart([&] { patient = int(SingleInstance::forward(patientFiles, 60s, name)); });
    std::thread hastyStart([&] { hasty = int(SingleInstance::forward(hastyFiles, 12s, name)); });
    // The program is busy (its event loop handles nothing) until the hasty start has given up
    // waiting, about 12 s: far longer than a start once waited before it sent its list again.
    const QDeadlineTimer hold(60s);
    while (hasty == -1 && !hold.hasExpired())
        std::this_thread::sleep_for(10ms);
    hastyStart.join();
    EXPECT_EQ(hasty, int(HandOver::pending)) << "the list went over; the program is busy and will open it";
    EXPECT_EQ(patient, -1) << "no receipt from a program that handled nothing";

    EXPECT_TRUE(test::waitUntil([&] { return patient != -1; }));
    patientStart.join();
    EXPECT_EQ(patient, int(HandOver::delivered)) << "a receipt that comes late still counts";
    // A later start's list comes after anything the earlier ones sent.
    const QList<QByteArray> lastFiles{"/home/ann/Small D.quillora"};
    std::atomic<int> last{-1};
    std::thread lastStart([&] { last = int(SingleInstance::forward(lastFiles, patience, name)); });
    EXPECT_TRUE(test::waitUntil([&] { return last != -1 && received.size() >= 3; }));
    lastStart.join();
    EXPECT_EQ(last, int(HandOver::delivered));
    std::vector<QList<QByteArray>> expected{patientFiles, hastyFiles, lastFiles};
    std::sort(received.begin(), received.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(received, expected) << "each hand-over once";
}

TEST(SingleInstanceTest, AListThatWentOverIsNeverSentAgainAndOneReceivedTwiceOpensOnce)
{
    // A program that takes connections in but never reads them (stopped, or busy for good).
    const QString name = freshSocketName();
    // Never blocks: whether a connection waits is the question.
    const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
    const sockaddr_un address = unixAddress(QFile::encodeName(name));
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(server, 16), 0);
    // Longer than a start once waited before it sent its list again.
    EXPECT_EQ(SingleInstance::forwardOnceListening({"/home/ann/Small B.quillora"}, 7s, name), HandOver::pending);
    const int connection = ::accept4(server, nullptr, nullptr, SOCK_NONBLOCK);
    ASSERT_GE(connection, 0);
    QByteArray sent(4096, '\0');
    sent.truncate(std::max<ssize_t>(::read(connection, sent.data(), sent.size()), 0));
    const QByteArray list = QByteArray(1, '\0') + QByteArray("/home/ann/Small B.quillora") + QByteArray(2, '\0');
    EXPECT_TRUE(sent.endsWith(list));
    const int again = ::accept4(server, nullptr, nullptr, SOCK_NONBLOCK);
    EXPECT_LT(again, 0) << "the list was sent a second time";
    ::close(connection);
    if (again >= 0)
        ::close(again);
    ::close(server);
    ::unlink(QFile::encodeName(name).constData());

    // Whatever way a list comes twice, it is opened once.
    std::vector<QList<QByteArray>> received;
    const SingleInstance running([&](const QList<QByteArray>& files) { received.push_back(files); }, name);
    ASSERT_TRUE(running.isListening());
    for (int copy = 0; copy < 2; ++copy) {
        const int client = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_EQ(::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::write(client, sent.constData(), sent.size()), sent.size());
        EXPECT_TRUE(test::waitUntil([&] {
            char answer = 0;
            return ::recv(client, &answer, 1, MSG_DONTWAIT) == 1;
        })) << "every copy gets its receipt";
        ::close(client);
    }
    const QList<QByteArray> lastFiles{"/home/ann/Small D.quillora"};
    std::atomic<int> last{-1};
    std::thread lastStart([&] { last = int(SingleInstance::forward(lastFiles, patience, name)); });
    EXPECT_TRUE(test::waitUntil([&] { return last != -1 && received.size() >= 2; }));
    lastStart.join();
    EXPECT_EQ(received, (std::vector<QList<QByteArray>>{{"/home/ann/Small B.quillora"}, lastFiles}));
}

TEST(SingleInstanceTest, AProgramThatIsQuittingRefusesAHandOverInsteadOfConfirmingIt)
{
    const QString name = freshSocketName();
    std::vector<QList<QByteArray>> received;
    SingleInstance running([&](const QList<QByteArray>& files) { received.push_back(files); }, name);
    ASSERT_TRUE(running.isListening());
    bool quitting = true;
    running.setAccepting([&] { return !quitting; });
    const QList<QByteArray> files{"/home/ann/Small B.quillora"};
    for (const HandOver expected : {HandOver::refused, HandOver::delivered}) {
        std::atomic<int> forwarded{-1};
        std::thread start([&] { forwarded = int(SingleInstance::forward(files, patience, name)); });
        EXPECT_TRUE(test::waitUntil([&] { return forwarded != -1; }));
        start.join();
        EXPECT_EQ(forwarded, int(expected)) << "quitting: " << quitting;
        quitting = false;
    }
    EXPECT_TRUE(test::waitUntil([&] { return !received.empty(); }));
    EXPECT_EQ(received, std::vector<QList<QByteArray>>{files}) << "only the hand-over taken after the quit was off";
}
