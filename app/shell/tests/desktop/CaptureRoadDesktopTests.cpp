// The capture road of the quillora program on the headless desktop, driven by
// real key presses: the hot key starts a capture after its countdown and
// finishes it into the editor or the library, and a hot key another program
// holds is reported.
#include "AppSettings.h"
#include "KeyCodes.h"
#include "LaunchIncidentTracker.h"
#include "PreferenceStore.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"
#include "WindowSystem.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <unistd.h>

// Last: it brings the X headers, whose macros would change the names of the
// others.
#include "DesktopKeyboard.h"

using namespace qv;
using namespace std::chrono_literals;

namespace {

class CaptureRoadDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the headless desktop "
                            "(scripts/headless-desktop.sh): no DISPLAY";
        settings.setHasCompletedOnboarding(true);
        settings.setStorageRoot(library.path());
        settings.setUsesGlobalHotKeys(true);
        // The whole screen: the storage check before the start asks the least of
        // the disk.
        settings.setDefaultTarget(CaptureTarget::fullScreen);
    }

    void TearDown() override
    {
        if (application.state() == QProcess::Running) {
            ::kill(pid_t(application.processId()), SIGTERM);
            if (!application.waitForFinished(60000))
                application.kill();
        }
    }

    void start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        application.setProcessEnvironment(environment);
        application.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), QStringList{});
        ASSERT_TRUE(application.waitForStarted(10000));
    }

    // A window of the program with this title, on screen.
    bool shows(const QString& title) const
    {
        for (const WindowInfo& window : WindowSystem::system().windows()) {
            if (window.processID == application.processId() && window.isOnScreen && window.title == title)
                return true;
        }
        return false;
    }

    static void press(const QString& keys)
    {
        xdotool({QStringLiteral("keydown"), keys});
        QThread::msleep(150); // a real press lasts a moment
        xdotool({QStringLiteral("keyup"), keys});
    }

    // The phase of the running launch, as the program records it.
    static QString phase()
    {
        QFile marker(LaunchIncidentTracker::defaultRoot() + QStringLiteral("/active-launch.json"));
        return marker.open(QIODevice::ReadOnly)
            ? QJsonDocument::fromJson(marker.readAll()).object().value("phase").toString()
            : QString();
    }

    QStringList guides() const { return QDir(library.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot); }
    QJsonObject manifest(const QString& guide) const
    {
        QFile file(library.filePath(guide + QStringLiteral("/session.json")));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject{};
    }

    QTemporaryDir library{test::isolatedHome() + QStringLiteral("/road-XXXXXX")};
    AppSettings settings{PreferenceStore::standard()};
    QProcess application;
};

} // namespace

TEST_F(CaptureRoadDesktopTest, TheHotKeyStartsACaptureAfterTheCountdownAndFinishesItIntoTheEditorOrTheLibrary)
{
    for (const bool opensEditor : {true, false}) {
        SCOPED_TRACE(opensEditor ? "editor" : "library");
        settings.setOpensEditorAfterCapture(opensEditor);
        const QStringList before = guides();
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(test::waitUntil([&] { return shows(QStringLiteral("Quillora")); }, 60s))
            << application.readAllStandardError().toStdString();
        // The window shows before the hot keys are registered: wait until another client cannot take
        // the capture toggle.
        ASSERT_TRUE(test::waitUntil([] { return !OtherClient().grab(XK_5, EventFlag::option | EventFlag::command); }, 60s));

        QElapsedTimer sincePress;
        sincePress.start();
        press(QStringLiteral("alt+super+5"));
        ASSERT_TRUE(test::waitUntil([&] { return phase() == "capturing"; }, 60s))
            << (shows(QVLocalized("capture.start.failed"))
                       ? "the start failed; a disk with less than about 4 GB free fails its storage check\n"
                       : "")
            << application.readAllStandardError().toStdString();
        EXPECT_GE(sincePress.elapsed(), 2500) << "the capture begins once the countdown of 3 seconds is over";
        QStringList made = guides();
        for (const QString& name : before)
            made.removeAll(name);
        ASSERT_EQ(made.size(), 1);
        const QString guide = made.front();

        xdotool({QStringLiteral("mousemove"), QStringLiteral("0"),
            QStringLiteral("0")});            // over none of the program's windows
        press(QStringLiteral("alt+super+4")); // a step now
        ASSERT_TRUE(test::waitUntil([&] { return manifest(guide).value("steps").toArray().size() == 1; }, 60s));
        press(QStringLiteral("alt+super+5"));
        ASSERT_TRUE(test::waitUntil([&] { return manifest(guide).value("isFinished").toBool(); }, 60s));
        const QString name = manifest(guide).value("name").toString();
        if (opensEditor) {
            EXPECT_TRUE(test::waitUntil([&] { return shows(name); }, 60s)) << "the editor of " << name.toStdString();
        } else {
            EXPECT_TRUE(test::waitUntil([&] { return shows(QStringLiteral("Quillora")); }, 60s));
            EXPECT_FALSE(shows(name)) << "no editor";
        }
        ::kill(pid_t(application.processId()), SIGTERM);
        ASSERT_TRUE(application.waitForFinished(60000));
        EXPECT_EQ(application.exitCode(), 0) << application.readAllStandardError().toStdString();
    }
}

TEST_F(CaptureRoadDesktopTest, AHotKeyAnotherProgramHoldsIsReportedWhenTheProgramStarts)
{
    OtherClient other;
    ASSERT_TRUE(other.isConnected());
    ASSERT_TRUE(other.grab(XK_4, EventFlag::option | EventFlag::command)); // the manual shot's default
    ASSERT_NO_FATAL_FAILURE(start());
    EXPECT_TRUE(test::waitUntil([&] { return shows(QVLocalized("hotkey.conflict.title")); }, 60s))
        << application.readAllStandardError().toStdString();
}
