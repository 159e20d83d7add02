// The quillora program itself, started as a user or a script starts it: its run modes, the two
// recording checks on the headless desktop, and the application's start and orderly end.
#include "LaunchIncidentTracker.h"
#include "SessionStore.h"
#include "QVLocalized.h"
#include "shell/CaptureSheet.h"
#include "shell/CrashDiagnosticsCollector.h"
#include "shell/WindowChoiceRow.h"
#include "TestEnvironment.h"
#include "WindowSystem.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

// The bytes as printf's %b reads them back, so that a shell can hand a program any name.
QString printfEscaped(const QByteArray& bytes)
{
    QString octal;
    for (const char byte : bytes)
        octal += QStringLiteral("\\0%1").arg(uint(uchar(byte)), 3, 8, QLatin1Char('0'));
    return octal;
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

    // Starts the application on the desktop and waits until its window shows.
    static void startApplication(QProcess& application,
                                 QProcessEnvironment environment = QProcessEnvironment::systemEnvironment(),
                                 const QStringList& arguments = {})
    {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        application.setProcessEnvironment(environment);
        application.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), arguments);
        ASSERT_TRUE(application.waitForStarted(10000));
        ASSERT_TRUE(test::waitUntil([&] { return hasWindow(application, QStringLiteral("Quillora")); }, 60s))
            << application.readAllStandardError().toStdString();
    }

    // Whether the program shows a window of that title.
    static bool hasWindow(const QProcess& application, const QString& title)
    {
        for (const WindowInfo& window : WindowSystem::system().windows()) {
            if (window.processID == application.processId() && window.isOnScreen && window.title == title)
                return true;
        }
        return false;
    }

    // Ends it the way a desktop session does, and waits for its orderly end.
    static void endInOrder(QProcess& application)
    {
        // Only while it runs: a process id of 0 would signal this whole process group.
        ASSERT_EQ(application.state(), QProcess::Running) << application.readAllStandardError().toStdString();
        ::kill(pid_t(application.processId()), SIGTERM);
        ASSERT_TRUE(application.waitForFinished(60000));
        EXPECT_EQ(application.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(application.exitCode(), 0);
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
    ASSERT_NO_FATAL_FAILURE(startApplication(application));
    EXPECT_TRUE(QFile::exists(marker)) << "the running launch is recorded";
    ASSERT_NO_FATAL_FAILURE(endInOrder(application));
    EXPECT_FALSE(QFile::exists(marker)) << "an orderly end removes the launch marker";
}

// A second start hands over to the program already running, which is busy (held stopped here).
// Its receipt may come late: within the second start's patience that is a plain success; after it,
// the second start says the program is busy and will open what it was given. Neither is a failure.
TEST_F(ShellDesktopTest, ASecondStartToABusyProgramEndsWithATrueStatusAndMessage)
{
    requireDisplay();
    QProcess application;
    ASSERT_NO_FATAL_FAILURE(startApplication(application));
    const pid_t running = pid_t(application.processId());
    const auto resume = qScopeGuard([running] { ::kill(running, SIGCONT); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    ::kill(running, SIGSTOP);
    QProcess late;
    late.setProcessEnvironment(environment);
    late.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), {});
    ASSERT_TRUE(late.waitForStarted(10000));
    EXPECT_FALSE(late.waitForFinished(3000)) << "it waits for the receipt: " << late.readAllStandardError().toStdString();
    ::kill(running, SIGCONT);
    ASSERT_TRUE(late.waitForFinished(60000));
    EXPECT_EQ(late.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(late.readAllStandardError()).trimmed(), QString()) << "a late receipt still counts";

    ::kill(running, SIGSTOP);
    const Ended unanswered = runQuillora({}, 120s, environment);
    ::kill(running, SIGCONT);
    EXPECT_EQ(unanswered.exitCode, 0);
    EXPECT_EQ(unanswered.err.trimmed(), QVLocalized(QStringLiteral("shell.notice.instanceBusy")));
    ASSERT_NO_FATAL_FAILURE(endInOrder(application));
}

TEST_F(ShellDesktopTest, RealWindowsAreListedForCaptureExceptTheProgramsOwn)
{
    requireDisplay();
    QProcess application;
    ASSERT_NO_FATAL_FAILURE(startApplication(application));
    const qint32 programID = qint32(application.processId());
    const auto listedBy = [&](qint32 ownProcessID) {
        std::vector<CaptureWindowSelection> found;
        for (const CaptureWindowSelection& window : CaptureSheet::capturableWindows(WindowSystem::system().describedWindows(), ownProcessID)) {
            if (window.processID == programID)
                found.push_back(window);
        }
        return found;
    };
    const std::vector<CaptureWindowSelection> seenByOthers = listedBy(qint32(::getpid()));
    ASSERT_EQ(seenByOthers.size(), 1u);
    EXPECT_EQ(seenByOthers.front().title, "Quillora");
    EXPECT_FALSE(seenByOthers.front().appName.isEmpty());
    EXPECT_NE(seenByOthers.front().appName, QVLocalized("captureSheet.unknownApp"));
    const QRectF frame = seenByOthers.front().frame;
    EXPECT_EQ(WindowChoiceRow::sizeText(frame), QString::number(int(frame.width())) + u'\u00D7' + QString::number(int(frame.height())));
    EXPECT_TRUE(listedBy(programID).empty()) << "a program never lists its own windows";
    ASSERT_NO_FATAL_FAILURE(endInOrder(application));
}

TEST_F(ShellDesktopTest, AProgramKilledByASegmentationFaultLeavesAReportTheNextStartCollects)
{
    requireDisplay();
    const QString waiting = LaunchIncidentTracker::defaultRoot() + QStringLiteral("/Signals");
    const QString collected = CrashDiagnosticsCollector::defaultRoot();
    QDir(waiting).removeRecursively();
    QDir(collected).removeRecursively();

    QProcess crashing;
    ASSERT_NO_FATAL_FAILURE(startApplication(crashing));
    const qint64 crashedID = crashing.processId();
    ASSERT_EQ(crashing.state(), QProcess::Running);
    ::kill(pid_t(crashedID), SIGSEGV);
    ASSERT_TRUE(crashing.waitForFinished(60000));
    EXPECT_EQ(crashing.exitStatus(), QProcess::CrashExit) << "it still dies of the signal";
    const QStringList reports = QDir(waiting).entryList({QStringLiteral("fatal-signal-*.json")}, QDir::Files);
    ASSERT_EQ(reports.size(), 1) << crashing.readAllStandardError().toStdString();
    const QByteArray report = test::readAll(waiting + u'/' + reports.front());
    const QJsonObject fields = QJsonDocument::fromJson(report).object();
    EXPECT_EQ(fields.value("signalName").toString(), "SIGSEGV");
    EXPECT_EQ(fields.value("processID").toInteger(), crashedID);
    EXPECT_FALSE(fields.value("callStack").toArray().isEmpty());

    QProcess next;
    ASSERT_NO_FATAL_FAILURE(startApplication(next));
    const auto delivered = [&] {
        return QDir(collected).entryList({QStringLiteral("diagnostic-*.json")}, QDir::Files);
    };
    EXPECT_TRUE(test::waitUntil([&] { return delivered().size() == 1; }, 30s));
    ASSERT_NO_FATAL_FAILURE(endInOrder(next));
    ASSERT_EQ(delivered().size(), 1);
    EXPECT_EQ(test::readAll(collected + u'/' + delivered().front()), report) << "kept byte for byte";
    EXPECT_TRUE(QDir(waiting).entryList(QDir::Files).isEmpty()) << "delivered once";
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

TEST_F(ShellDesktopTest, AHomeFolderWhoseNameIsNotUTF8IsRefusedWithAnAlertAndNothingIsWrittenBesideIt)
{
    requireDisplay();
    // The home folder as another system may have named it; the desktop's folders follow from it.
    const QString homes = folder.filePath(QStringLiteral("homes"));
    ASSERT_TRUE(QDir().mkpath(homes));
    const QByteArray home = QFile::encodeName(homes) + "/caf\xE9";
    ASSERT_EQ(::mkdir(home.constData(), 0700), 0);
    // A name Qt cannot remove; what the program's libraries put inside it goes with it.
    const auto removeHome = qScopeGuard([&] { std::filesystem::remove_all(home.toStdString()); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.remove(QString::fromLatin1(variable));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess application;
    application.setProcessEnvironment(environment);
    application.start(QStringLiteral("/bin/sh"),
                      {QStringLiteral("-c"), QStringLiteral("HOME=\"$(printf '%b' \"$1\")\" exec \"$0\""),
                       QStringLiteral(QV_QUILLORA_EXECUTABLE), printfEscaped(home)});
    ASSERT_TRUE(application.waitForStarted(10000));
    const auto stop = qScopeGuard([&] {
        application.kill();
        application.waitForFinished();
    });
    const bool alerted = test::waitUntil([&] { return hasWindow(application, QStringLiteral("Quillora")); }, 60s);
    const QString told = QString::fromUtf8(application.readAllStandardError());
    ASSERT_TRUE(alerted) << told.toStdString();
    EXPECT_TRUE(told.contains(u"HOME") && told.contains(u"UTF-8")) << "the problem is named: " << told.toStdString();
    EXPECT_EQ(application.state(), QProcess::Running) << "the alert waits for the user";
    // Listed as bytes: Qt's listing cannot hold the home folder's name.
    std::vector<std::string> beside;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(homes.toStdString()))
        beside.push_back(entry.path().filename().string());
    EXPECT_EQ(beside, std::vector<std::string>{"caf\xE9"}) << "no folder of a similar name beside the home folder";
}

TEST_F(ShellDesktopTest, ASecondStartHandsAPackageOfAnyNameToTheRunningProgramThroughAFolderOfItsOwn)
{
    requireDisplay();
    // A package whose file name is not UTF-8, as another system may have named it.
    const SessionStore store(folder.filePath(QStringLiteral("packed")));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const CaptureSession session{.id = QUuid::createUuid(), .name = QStringLiteral("Handed over"), .createdAt = now,
                                 .updatedAt = now};
    store.create(session);
    store.exportProjectPackage(session, folder.filePath(QStringLiteral("plain.quillora")));
    const QByteArray package = QFile::encodeName(folder.path()) + "/Caf\xE9 \xFF.quillora";
    ASSERT_EQ(::rename(QFile::encodeName(folder.filePath(QStringLiteral("plain.quillora"))).constData(),
                       package.constData()), 0);

    // No runtime folder: the socket goes to a folder of the user's own in the temporary folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    const QString temporary = folder.filePath(QStringLiteral("tmp"));
    QDir().mkpath(temporary);
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    QProcess running;
    ASSERT_NO_FATAL_FAILURE(startApplication(running, environment));
    const QString privateFolder = temporary + QStringLiteral("/quillora-") + QString::number(::getuid());
    EXPECT_EQ(QFileInfo(privateFolder).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                         | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
              QFileDevice::Permissions()) << "nobody else may enter it";

    // The file manager's start, with the name as the file system's bytes.
    QProcess second;
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    second.setProcessEnvironment(environment);
    second.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf '%b' \"$1\")\""),
                                             QStringLiteral(QV_QUILLORA_EXECUTABLE), printfEscaped(package)});
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    EXPECT_TRUE(test::waitUntil([&] { return hasWindow(running, QStringLiteral("Handed over")); }, 60s))
        << "the running program opens the package it was handed";
    ASSERT_NO_FATAL_FAILURE(endInOrder(running));
    ::unlink(package.constData()); // a name Qt cannot remove
}

TEST_F(ShellDesktopTest, ASecondStartDuringTheFirstRunWizardBringsTheWizardForward)
{
    requireDisplay();
    // A new user: no settings yet, so the program opens its wizard.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), folder.filePath(QStringLiteral("config")));
    QProcess running;
    ASSERT_NO_FATAL_FAILURE(startApplication(running, environment));
    const auto shownWindows = [&] {
        std::vector<quint32> shown;
        for (const WindowInfo& window : WindowSystem::system().windows()) {
            if (window.processID == running.processId() && window.isOnScreen)
                shown.push_back(window.id);
        }
        return shown;
    };
    const std::vector<quint32> wizard = shownWindows();
    ASSERT_EQ(wizard.size(), 1u);

    // A second start, as a double click on the menu entry makes it.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const Ended second = runQuillora({}, 60s, environment);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_TRUE(test::waitUntil([&] {
        const std::optional<WindowInfo> front = WindowSystem::system().frontmostWindow();
        return front && front->id == wizard.front();
    }, 10s)) << "the wizard is in front";
    // Given time to show, the library window would have shown by now.
    static_cast<void>(test::waitUntil([&] { return shownWindows().size() > 1; }, 2s));
    EXPECT_EQ(shownWindows(), wizard) << "no library window beside the wizard";
    ASSERT_NO_FATAL_FAILURE(endInOrder(running));
}

TEST_F(ShellDesktopTest, AQuitEndsTheProgramPromptlyWhateverWasHandedOverToIt)
{
    requireDisplay();
    // Packages that cannot be imported, more than anyone would hand over at once.
    QStringList arguments;
    for (int index = 0; index < 20000; ++index)
        arguments.append(QStringLiteral("/nowhere/%1.quillora").arg(index));
    QProcess application;
    ASSERT_NO_FATAL_FAILURE(startApplication(application, QProcessEnvironment::systemEnvironment(), arguments));
    QElapsedTimer sinceSignal;
    sinceSignal.start();
    ASSERT_NO_FATAL_FAILURE(endInOrder(application));
    EXPECT_LT(sinceSignal.elapsed(), 15000) << "the quit waited for the packages";
}
