#include "shell/FatalSignalReports.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

using namespace qv;

namespace {

volatile int g_bottom = -1; // never reached: keeps the compiler from calling the recursion endless

int overflowTheStack(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth == g_bottom)
        return 0;
    return overflowTheStack(depth + 1) + frame[0];
}

} // namespace

TEST(FatalSignalReportsTest, AStackOverflowOnTheInstallingThreadLeavesAReport)
{
    QTemporaryDir home(test::isolatedHome() + QStringLiteral("/signals-XXXXXX"));
    const QString folder = home.filePath(QStringLiteral("Signals"));
    // The thread starts without an alternate stack of anyone else's (the sanitizer's, in a test build).
    stack_t none{};
    none.ss_flags = SS_DISABLE;
    stack_t before{};
    ASSERT_EQ(::sigaltstack(&none, &before), 0);

    FatalSignalReports reports(folder, {.appVersion = "1.0", .build = "7", .operatingSystem = "Linux"});
    reports.install();
    const pid_t child = ::fork();
    if (child == 0) {
        overflowTheStack(0);
        ::_exit(0);
    }
    int status = 0;
    const pid_t ended = ::waitpid(child, &status, 0);
    reports.uninstall();
    ::sigaltstack(&before, nullptr);

    ASSERT_EQ(ended, child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << "it still dies of the overflow";
    const QStringList written = QDir(folder).entryList({QStringLiteral("fatal-signal-*.json")}, QDir::Files);
    ASSERT_EQ(written.size(), 1);
    const QJsonObject report = QJsonDocument::fromJson(test::readAll(folder + u'/' + written.front())).object();
    EXPECT_EQ(report.value("signalName").toString(), "SIGSEGV");
    EXPECT_EQ(report.value("appVersion").toString(), "1.0");
}
