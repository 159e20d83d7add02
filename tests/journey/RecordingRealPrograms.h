#pragma once

#include "CaptureSession.h"
#include "DesktopTestSupport.h"
#include "ProgramDriver.h"
#include "RunningProgram.h"
#include "TestEnvironment.h"
#include "linux/X11WindowSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <atspi/atspi.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace qv {

// Loops that keep every core of the machine busy, several to a core, until they go: with the test,
// however it ends.
class BusyCores {
public:
    explicit BusyCores(unsigned perCore)
    {
        const unsigned count = std::max(1u, std::thread::hardware_concurrency()) * perCore;
        for (unsigned i = 0; i < count; ++i) {
            m_loops.emplace_back([this] {
                while (!m_stopping.load(std::memory_order_relaxed)) {
                }
            });
        }
    }
    ~BusyCores()
    {
        m_stopping = true;
        for (std::thread& loop : m_loops)
            loop.join();
    }
    BusyCores(const BusyCores&) = delete;
    BusyCores& operator=(const BusyCores&) = delete;

private:
    std::atomic<bool> m_stopping{false};
    std::vector<std::thread> m_loops;
};

// The real program started as a user starts it, recording the windows of other programs with real
// input; what it stored is read back from its library folder.
class RecordingRealPrograms : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = test::desktopUnavailableReason(true);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        ASSERT_TRUE(folder.isValid());
        home = folder.filePath(QStringLiteral("home"));
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/Quillora")));
        driver.emplace(input, home + QStringLiteral("/.local/share/Quillora/Sessions"));
    }

    void TearDown() override
    {
        if (running && HasFailure())
            std::fprintf(stderr, "--- what quillora wrote to its error output:\n%s\n",
                         running->errorOutputTail().toUtf8().constData());
    }

    // Starts the program in a home where the first-run wizard was finished, with the whole screen
    // as what the capture hot key records and these settings besides; waits for the library. With
    // a language chosen in the settings ("AppleLanguages") it waits for the library's window.
    void start(const QJsonObject& settings = {})
    {
        QJsonObject stored{{QStringLiteral("hasCompletedOnboarding"), true},
                           {QStringLiteral("defaultTarget"), QStringLiteral("fullScreen")},
                           {QStringLiteral("opensEditorAfterCapture"), false},
                           {QStringLiteral("showsMenuBarItem"), false}};
        for (auto setting = settings.begin(); setting != settings.end(); ++setting)
            stored.insert(setting.key(), setting.value());
        QFile file(home + QStringLiteral("/.config/Quillora/app.quillora.mac.json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(stored).toJson());
        file.close();
        running = std::make_unique<test::RunningProgram>(home, folder.filePath(QStringLiteral("quillora.log")));
        ASSERT_TRUE(running->isRunning());
        if (settings.contains(QStringLiteral("AppleLanguages"))) {
            ASSERT_TRUE(test::waitUntil([&] { return libraryWindow().has_value(); }, std::chrono::seconds(60))) << "the library never showed";
            return;
        }
        ASSERT_TRUE(driver->waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("New Capture") && !element.description.isEmpty();
            },
            QStringLiteral("the library")));
    }

    // The guide under capture, or the newest one.
    std::optional<CaptureSession> guide() const
    {
        std::vector<CaptureSession> guides = driver->storedGuides();
        if (guides.empty())
            return std::nullopt;
        return *std::max_element(guides.begin(), guides.end(), [](const CaptureSession& a, const CaptureSession& b) {
            return a.createdAt < b.createdAt;
        });
    }

    std::size_t stepCount() const
    {
        const std::optional<CaptureSession> stored = guide();
        return stored ? stored->steps.size() : 0;
    }

    // Waits until the guide holds that many steps.
    bool stepsReach(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(30)) const
    {
        return test::waitUntil([&] { return stepCount() >= count; }, timeout);
    }

    // Waits until the guide holds a typing step.
    bool typingStepReached() const
    {
        return test::waitUntil(
            [&] {
                const std::optional<CaptureSession> stored = guide();
                return stored && std::any_of(stored->steps.begin(), stored->steps.end(),
                                             [](const CaptureStep& step) { return step.kind == ActionKind::typing; });
            },
            std::chrono::seconds(30));
    }

    // Finishes the capture with the hot key and gives the finished guide.
    std::optional<CaptureSession> finishCapture()
    {
        test::ProgramDriver::pressCaptureHotKey();
        if (!test::waitUntil(
                [&] {
                    const std::optional<CaptureSession> stored = guide();
                    return stored && stored->isFinished;
                },
                std::chrono::seconds(120)))
            return std::nullopt;
        return guide();
    }

    // Clicks as a hand does: it arrives, rests a moment and presses. Gives when it pressed.
    QDateTime clickAt(QPointF point)
    {
        input.moveTo(point);
        test::pause(std::chrono::milliseconds(700));
        const QDateTime pressed = QDateTime::currentDateTimeUtc();
        input.click(point);
        return pressed;
    }

    // A window of the running program whose frame contains the point.
    std::optional<WindowInfo> programWindowAt(QPointF point) const
    {
        for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
            if (window.processID == running->processID() && window.isOnScreen && window.frame.contains(point))
                return window;
        }
        return std::nullopt;
    }

    std::optional<WindowInfo> libraryWindow() const
    {
        for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
            if (window.processID == running->processID() && window.title == QStringLiteral("Quillora"))
                return window;
        }
        return std::nullopt;
    }

    // Starts a LibreOffice program ("lowriter", "localc") with these arguments, in a profile of its
    // own in `folder` that greets with no tip of the day, through its GTK 3 front end: only that one
    // shows its controls on the bus, and a bare desktop would get another.
    static std::unique_ptr<test::OutsideApplication> startLibreOffice(const QString& program, const QString& folder,
                                                                     const QStringList& arguments = {})
    {
        const QString profile = folder + QStringLiteral("/profile");
        QDir().mkpath(profile + QStringLiteral("/user"));
        QFile registry(profile + QStringLiteral("/user/registrymodifications.xcu"));
        if (registry.open(QIODevice::WriteOnly)) {
            registry.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)");
        }
        registry.close();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gtk3"));
        return std::make_unique<test::OutsideApplication>(
            program,
            QStringList{QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                        QStringLiteral("-env:UserInstallation=file://") + profile}
                + arguments,
            environment);
    }

    static QStringList titles(const CaptureSession& session)
    {
        QStringList list;
        for (const CaptureStep& step : session.steps)
            list.append(step.title + (step.isSkipped ? QStringLiteral(" (skipped)") : QString()));
        return list;
    }

    QTemporaryDir folder{test::isolatedHome() + QStringLiteral("/recording-XXXXXX")};
    QString home;
    std::unique_ptr<test::RunningProgram> running;
    test::SyntheticInput input;
    std::optional<test::ProgramDriver> driver;
};

} // namespace qv
