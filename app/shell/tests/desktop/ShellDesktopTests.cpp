// The quillora program itself, started as a user or a script starts it: its run modes, the two
// recording checks on the headless desktop, and the application's start and orderly end.
#include "LaunchIncidentTracker.h"
#include "TestEnvironment.h"
#include "WindowSystem.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

using namespace qv;
using namespace std::chrono_literals;

namespace {

struct Ended {
    int exitCode = -1;
    bool crashed = false;
    QString out;
    QString err;
};

// Runs the program to its end, waiting at most `deadline`.
Ended runQuillora(const QStringList& arguments, std::chrono::milliseconds deadline,
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), arguments);
    if (!process.waitForFinished(int(deadline.count()))) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "quillora " << arguments.join(u' ').toStdString() << " did not end in time";
    }
    return {process.exitCode(), process.exitStatus() == QProcess::CrashExit,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

QJsonObject readReport(const QString& path)
{
    return QJsonDocument::fromJson(test::readAll(path)).object();
}

class ShellDesktopTest : public ::testing::Test {
protected:
    void requireDisplay()
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    }

    QTemporaryDir folder{test::isolatedHome() + QStringLiteral("/shell-XXXXXX")};
};

} // namespace

TEST_F(ShellDesktopTest, ArgumentsARecordingModeCannotUseEndTheProgramWithStatus2)
{
    const struct {
        QStringList arguments;
        const char* line;
    } cases[] = {
        {{"--recording-validate", "--recording-soak"},
         "Recording soak setup failed: unrecognised option \"--recording-validate\"\n"},
        {{"--recording-soak", "--duration", "0"}, "Recording soak setup failed: missing or invalid value for --duration\n"},
        {{"--recording-validate", "--video", "a.mov", "--report", "r.json", "--expected-duration", "-1"},
         "Recording validation setup failed: missing or invalid value for --expected-duration\n"},
        {{"--recording-validate"}, "Recording validation setup failed: --video is required\n"},
    };
    for (const auto& c : cases) {
        const Ended run = runQuillora(c.arguments, 60s);
        EXPECT_EQ(run.exitCode, 2) << c.line;
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(ShellDesktopTest, ATenSecondSoakPassesAndWritesItsReport)
{
    requireDisplay();
    const QString movie = folder.filePath("soak/recording.mov");
    const QString report = folder.filePath("soak/report.json");
    const Ended run = runQuillora({"--recording-soak", "--duration", "10", "--video", movie, "--report", report}, 180s);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.startsWith("Recording soak passed: requested 10.0s, asset ")) << run.out.toStdString()
                                                                                       << run.err.toStdString();
    const QJsonObject written = readReport(report);
    EXPECT_EQ(written.value("passed"), true);
    EXPECT_EQ(written.value("requestedDuration"), 10);
    // A sample every 0.5 s; timers late under load make a few fewer, never more.
    EXPECT_GE(written.value("sampleCount").toInt(), 15);
    EXPECT_LE(written.value("sampleCount").toInt(), 21);
    EXPECT_EQ(written.value("sampledDuration"), 10);
    EXPECT_GE(written.value("assetDuration").toDouble(), 9);
    EXPECT_TRUE(written.value("isPlayable").toBool() && written.value("hasVideoTrack").toBool());
    EXPECT_GT(written.value("peakResidentMemoryBytes").toDouble(), 1e6);
    EXPECT_TRUE(written.contains("minimumAvailableCapacityBytes"));
    EXPECT_EQ(written.value("fileSizeBytes").toDouble(), double(QFileInfo(movie).size()));
}

TEST_F(ShellDesktopTest, ASoakKilledByItsForcedExitLeavesAMovieTheValidationPasses)
{
    requireDisplay();
    const QString movie = folder.filePath("killed.mov");
    const QString soakReport = folder.filePath("soak.json");
    const Ended soak = runQuillora(
        {"--recording-soak", "--force-exit-after", "4", "--duration", "30", "--video", movie, "--report", soakReport}, 60s);
    EXPECT_TRUE(soak.crashed);
    EXPECT_EQ(soak.exitCode, SIGKILL);
    EXPECT_EQ(soak.out, "");
    EXPECT_FALSE(QFile::exists(soakReport));
    ASSERT_GT(QFileInfo(movie).size(), 0);

    const QString report = folder.filePath("recovery/report.json");
    const Ended validation = runQuillora(
        {"--recording-validate", "--video", movie, "--report", report, "--expected-duration", "4"}, 60s);
    EXPECT_EQ(validation.exitCode, 0);
    EXPECT_TRUE(validation.out.startsWith("Recording recovery passed: asset ")) << validation.out.toStdString()
                                                                               << validation.err.toStdString();
    const QJsonObject written = readReport(report);
    EXPECT_EQ(written.value("passed"), true);
    EXPECT_LE(written.value("tailLoss").toDouble(), 3);
    EXPECT_EQ(written.value("maximumTailLoss"), 3);
}

TEST_F(ShellDesktopTest, TheApplicationOpensItsWindowAndEndsInOrderWhenTheSessionEndsIt)
{
    requireDisplay();
    const QString marker = LaunchIncidentTracker::defaultRoot() + QStringLiteral("/active-launch.json");
    QFile::remove(marker);
    QProcess application;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), QStringList{});
    ASSERT_TRUE(application.waitForStarted(10000));

    const auto windowShown = [&] {
        for (const WindowInfo& window : WindowSystem::system().windows()) {
            if (window.processID == application.processId() && window.isOnScreen && window.title == "Quillora")
                return true;
        }
        return false;
    };
    ASSERT_TRUE(test::waitUntil(windowShown, 60s)) << application.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(marker)) << "the running launch is recorded";

    // Only while it runs: a process id of 0 would signal this whole process group.
    ASSERT_EQ(application.state(), QProcess::Running) << application.readAllStandardError().toStdString();
    ::kill(pid_t(application.processId()), SIGTERM);
    ASSERT_TRUE(application.waitForFinished(60000));
    EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(application.exitCode(), 0);
    EXPECT_FALSE(QFile::exists(marker)) << "an orderly end removes the launch marker";
}

TEST_F(ShellDesktopTest, WithoutADisplayTheApplicationSaysSoAndFails)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    const Ended run = runQuillora({}, 60s, environment);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("no display was found")) << run.err.toStdString();
}
