// The capture road of the quillora program on the headless desktop, driven by
// real key presses: the hot key starts a capture after its countdown and
// finishes it into the editor or the library, the HUD and the live document
// follow it and stay out of its pictures, and a hot key another program holds
// is reported.
#include "AppSettings.h"
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "KeyCodes.h"
#include "LaunchIncidentTracker.h"
#include "OwnWindowMask.h"
#include "PreferenceStore.h"
#include "QVLocalized.h"
#include "ScriptedHttpServer.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "WindowSystem.h"
#include "linux/MovieFrameReader.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <atspi/atspi.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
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

    void start(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        application.setProcessEnvironment(environment);
        application.start(QStringLiteral(QV_QUILLORA_EXECUTABLE), QStringList{});
        ASSERT_TRUE(application.waitForStarted(10000));
    }

    // Starts the program and waits until its library window shows and the hot keys are its. It
    // registers them in the turn of its event loop that shows that window, and answers the
    // accessibility bus only in later turns; asking the X server instead, by grabbing the key for a
    // moment, could take it from the program just then.
    void startHoldingTheHotKeys(const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        ASSERT_NO_FATAL_FAILURE(start(environment));
        ASSERT_TRUE(test::waitUntil(
            [&] {
                if (!shows(QStringLiteral("Quillora")))
                    return false;
                const std::vector<test::AccessibleElement> frames
                    = test::showingElements(QStringLiteral("quillora"), ATSPI_ROLE_FRAME);
                return std::any_of(frames.begin(), frames.end(),
                    [](const test::AccessibleElement& frame) { return frame.name == QStringLiteral("Quillora"); });
            },
            60s))
            << application.readAllStandardError().toStdString();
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

// A window of one colour, unmanaged, under every window mapped after it: the
// screen as it is where the capture panels show.
class Backdrop {
public:
    static constexpr QRgb colour = qRgb(0x1F, 0x8F, 0x8A);

    Backdrop()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        m_root = screen->root;
        m_area = QRect(screen->width_in_pixels / 2, 0, screen->width_in_pixels / 2, screen->height_in_pixels);
        m_window = xcb_generate_id(m_connection);
        const uint32_t values[] = {colour & 0xFFFFFF, 1};
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, int16_t(m_area.x()), 0,
            uint16_t(m_area.width()), uint16_t(m_area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
            XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(m_connection, m_window);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }
    ~Backdrop()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_disconnect(m_connection);
    }
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    QRect area() const { return m_area; }
    QSize screenSize() const { return {m_area.right() + 1, m_area.height()}; }

    // What the display shows there, read past the capture layer.
    QRgb shownAt(QPoint point) const
    {
        const auto image = xcb_get_image(
            m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_root, int16_t(point.x()), int16_t(point.y()), 1, 1, ~0u);
        xcb_get_image_reply_t* reply = xcb_get_image_reply(m_connection, image, nullptr);
        const uint8_t* bytes = reply && xcb_get_image_data_length(reply) >= 4 ? xcb_get_image_data(reply) : nullptr;
        const QRgb pixel = bytes ? qRgb(bytes[2], bytes[1], bytes[0]) : 0;
        std::free(reply);
        return pixel;
    }

    // Whether a picture shows the backdrop at a point, or the capture layer's
    // stand-in for a place it never saw without the program's windows.
    static bool showsBackdrop(QRgb seen, int tolerance)
    {
        if (seen == OwnWindowMask::unknownPixel)
            return true;
        return std::abs(qRed(seen) - qRed(colour)) <= tolerance && std::abs(qGreen(seen) - qGreen(colour)) <= tolerance
            && std::abs(qBlue(seen) - qBlue(colour)) <= tolerance;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    QRect m_area;
};

// Someone who plans with a cloud model (`model`, served by this process) whose key is in a login
// keyring locked after an automatic login: the program reaches that keyring on a session bus of its
// own, which also tells where the desktop's accessibility bus is, and a prompt for the keyring's
// password shows as the line "prompted".
class LockedKeyringDesktopTest : public CaptureRoadDesktopTest {
protected:
    static inline const QString key = QStringLiteral("sk-desktop-7");

    void SetUp() override
    {
        CaptureRoadDesktopTest::SetUp();
        if (IsSkipped())
            return;
        if (!bus.isRunning())
            GTEST_SKIP() << "no private session bus: " << bus.failure().toStdString();
        ASSERT_TRUE(model.isListening());
        const QDBusMessage accessibility = QDBusConnection::sessionBus().call(QDBusMessage::createMethodCall(
            QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"), QStringLiteral("org.a11y.Bus"),
            QStringLiteral("GetAddress")));
        ASSERT_EQ(accessibility.type(), QDBusMessage::ReplyMessage) << accessibility.errorMessage().toStdString();
        QStringList options{QStringLiteral("--key"), key, QStringLiteral("--accessibility-bus"),
            accessibility.arguments().value(0).toString()};
        if (promptHoldsKeyboard)
            options.append(QStringLiteral("--grab-keyboard"));
        ASSERT_TRUE(keyring.start(QStringLiteral(QV_LOCKED_SECRET_SERVICE), options, bus.environment()))
            << keyring.failure().toStdString();
        ASSERT_TRUE(bus.waitForName(QStringLiteral("org.freedesktop.secrets"), true, 10s))
            << keyring.failure().toStdString();
        settings.setIntelligenceProvider(IntelligenceProvider::openAICompatible);
        settings.setIntelligenceEndpoint(model.url(QStringLiteral("/v1")).toString());
        settings.setIntelligenceModel(QStringLiteral("planner-7"));
        settings.setOpensEditorAfterCapture(true);
    }

    void TearDown() override
    {
        CaptureRoadDesktopTest::TearDown();
        // Later tests of this process plan on this computer, as they expect.
        settings.setIntelligenceProvider(IntelligenceProvider::local);
    }

    QProcessEnvironment withTheKeyring() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
        return environment;
    }

    // Whether the keyring asks for its password within `timeout`. The model's requests wait meanwhile.
    bool prompts(std::chrono::milliseconds timeout) { return keyring.readLine(timeout) == QStringLiteral("prompted"); }

    // The person at the keyboard types the keyring's password.
    void unlock() const
    {
        QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), QStringLiteral("prompter"));
        const QDBusMessage reply = connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"),
            QStringLiteral("/prompter"), QStringLiteral("app.quillora.test.Prompter"), QStringLiteral("Unlock")));
        QDBusConnection::disconnectFromBus(QStringLiteral("prompter"));
        ASSERT_NE(reply.type(), QDBusMessage::ErrorMessage) << reply.errorMessage().toStdString();
    }

    // The first push button of the program with this name, once it shows.
    static std::optional<QRectF> button(const QString& name)
    {
        std::optional<QRectF> bounds;
        test::waitUntil(
            [&] { return (bounds = test::accessibleBounds(QStringLiteral("quillora"), ATSPI_ROLE_PUSH_BUTTON, name)).has_value(); },
            60s);
        return bounds;
    }

    test::PrivateSessionBus bus;
    test::ServiceProcess keyring;
    test::ScriptedHttpServer model;
    test::SyntheticInput input;
    // Whether the prompt holds the whole keyboard while it asks, as GNOME Keyring's does.
    bool promptHoldsKeyboard = false;
};

class GrabbingKeyringDesktopTest : public LockedKeyringDesktopTest {
protected:
    GrabbingKeyringDesktopTest() { promptHoldsKeyboard = true; }
};

} // namespace

TEST_F(CaptureRoadDesktopTest, TheHotKeyStartsACaptureAfterTheCountdownAndFinishesItIntoTheEditorOrTheLibrary)
{
    if (const QString reason = test::desktopUnavailableReason(true); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    for (const bool opensEditor : {true, false}) {
        SCOPED_TRACE(opensEditor ? "editor" : "library");
        settings.setOpensEditorAfterCapture(opensEditor);
        const QStringList before = guides();
        ASSERT_NO_FATAL_FAILURE(startHoldingTheHotKeys());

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
            // The library shows the finished guide; an editor would have opened in the same turn.
            EXPECT_TRUE(test::waitUntil(
                [&] {
                    const std::vector<test::AccessibleElement> cards
                        = test::showingElements(QStringLiteral("quillora"), ATSPI_ROLE_LIST_ITEM);
                    return std::any_of(cards.begin(), cards.end(), [&](const test::AccessibleElement& card) {
                        return card.name.startsWith(name + QStringLiteral(", "));
                    });
                },
                60s))
                << "the library with the guide's card";
            const std::vector<test::AccessibleElement> frames
                = test::showingElements(QStringLiteral("quillora"), ATSPI_ROLE_FRAME);
            EXPECT_TRUE(std::none_of(frames.begin(), frames.end(),
                [&](const test::AccessibleElement& frame) { return frame.name == name; }))
                << "no editor";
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

// What the capture panels show, read over the accessibility bus as a screen reader
// does, while the hot keys, a click on an enabled and on a disabled button and
// the panels' own controls drive the capture; then neither panel is in a step's
// screenshot or the movie.
TEST_F(CaptureRoadDesktopTest, TheHUDAndTheLiveDocumentFollowTheCaptureAndShowInNoneOfItsPictures)
{
    if (const QString reason = test::desktopUnavailableReason(true); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    const Backdrop backdrop;
    test::SyntheticInput input;
    settings.setOpensEditorAfterCapture(false);
    ASSERT_NO_FATAL_FAILURE(startHoldingTheHotKeys());
    // Over the library window, which stays where it is when the window manager
    // cannot minimise it.
    test::FixtureApp fixture({QStringLiteral("--at"), QStringLiteral("60,200")});
    ASSERT_TRUE(fixture.isReady()) << fixture.failure().toStdString();

    // A showing element of the capture panels (on the backdrop, so none of the
    // fixture's) with one of these roles whose name matches.
    const auto panelElement = [&](std::initializer_list<int> roles, const std::function<bool(const QString&)>& matches) {
        for (const int role : roles) {
            for (const test::AccessibleElement& element : test::showingElements(QStringLiteral("quillora"), role)) {
                if (element.bounds && backdrop.area().contains(element.bounds->toRect()) && matches(element.name))
                    return std::optional(element);
            }
        }
        return std::optional<test::AccessibleElement>();
    };
    const auto waitForPanelElement = [&](std::initializer_list<int> roles, const std::function<bool(const QString&)>& matches) {
        std::optional<test::AccessibleElement> found;
        test::waitUntil([&] { return (found = panelElement(roles, matches)).has_value(); }, 30s);
        return found;
    };
    // The HUD's count, as a screen reader hears it.
    const auto stepCount = [](qint64 steps) { return QVLocalizedPlural(QStringLiteral("stepCount"), steps); };
    const auto hudShows = [&](const QString& name) {
        return waitForPanelElement({ATSPI_ROLE_LABEL}, [&](const QString& shown) { return shown == name; }).has_value();
    };
    const auto writtenSteps = [&] {
        const std::vector<CaptureSession> sessions = SessionStore(library.path()).loadAll();
        return sessions.size() == 1 ? int(sessions.front().steps.size()) : -1;
    };
    const auto stepNow = [&](int count) {
        xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")});
        press(QStringLiteral("alt+super+4"));
        return test::waitUntil([&] { return writtenSteps() == count; }, 30s);
    };
    const auto click = [&](const QString& button, int count) {
        const std::optional<QRectF> where = fixture.rectOf(button);
        if (where)
            input.click(where->center().toPoint());
        return where && test::waitUntil([&] { return writtenSteps() == count; }, 30s);
    };

    press(QStringLiteral("alt+super+5"));
    ASSERT_TRUE(test::waitUntil([&] { return phase() == "capturing"; }, 60s))
        << application.readAllStandardError().toStdString();
    const QString capturing = QVLocalized("menu.status.capturing");
    EXPECT_TRUE(hudShows(capturing));
    EXPECT_TRUE(hudShows(stepCount(0)));
    ASSERT_TRUE(stepNow(1));
    EXPECT_TRUE(hudShows(stepCount(1)));
    press(QStringLiteral("alt+super+6"));
    EXPECT_TRUE(hudShows(QVLocalized("menu.status.paused")));
    press(QStringLiteral("alt+super+6"));
    EXPECT_TRUE(hudShows(capturing));

    ASSERT_TRUE(click(QStringLiteral("saveButton"), 2));
    // The hand rests on the disabled button before it presses: only a reading taken before the press
    // tells that it was disabled then (a button may grey itself out when pressed).
    const std::optional<QRectF> archive = fixture.rectOf(QStringLiteral("archiveButton"));
    ASSERT_TRUE(archive);
    input.moveTo(archive->center().toPoint());
    test::pause(1000ms);
    ASSERT_TRUE(click(QStringLiteral("archiveButton"), 3)) << "a click on a disabled button is a step, skipped";
    EXPECT_TRUE(hudShows(stepCount(2))) << "the HUD counts the kept steps";

    // The HUD's menu, whose items the accessibility bus does not list: its first
    // item lies just under the button, where the backdrop shows while it is shut.
    const auto more = waitForPanelElement(
        {ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TOGGLE_BUTTON}, [](const QString& shown) { return shown == QVLocalized("hud.more"); });
    ASSERT_TRUE(more);
    const QPoint firstItem(qRound(more->bounds->center().x()) - 50, qRound(more->bounds->bottom()) + 14);
    ASSERT_TRUE(Backdrop::showsBackdrop(backdrop.shownAt(firstItem), 0));
    input.click(more->bounds->center().toPoint());
    ASSERT_TRUE(test::waitUntil([&] { return !Backdrop::showsBackdrop(backdrop.shownAt(firstItem), 0); }, 30s));
    input.click(firstItem); // Show Live Document
    QElapsedTimer documentShown;
    documentShown.start();
    const CaptureSession captured = SessionStore(library.path()).loadAll().front();
    const auto titled = [&](int index) {
        return [title = captured.steps.at(std::size_t(index)).title](const QString& shown) { return shown == title; };
    };
    const auto kept = waitForPanelElement({ATSPI_ROLE_LABEL}, titled(1));
    EXPECT_TRUE(kept) << "the kept click on Save is listed";
    // A control of the live document, scrolled into its view and pressed.
    const auto pressInLiveDocument = [&](std::initializer_list<int> roles, const QString& name) {
        std::optional<QRectF> view;
        for (const WindowInfo& window : WindowSystem::system().windows()) {
            if (window.processID == application.processId() && window.title == QVLocalized("liveDocument.title"))
                view = window.frame.adjusted(0, 0, 0, -20);
        }
        std::optional<test::AccessibleElement> control;
        const bool inView = view && test::waitUntil([&] {
            control = panelElement(roles, [&](const QString& shown) { return shown == name; });
            if (control && view->contains(control->bounds->center()))
                return true;
            input.scroll(view->center(), false);
            return false;
        }, 30s);
        if (inView)
            input.click(control->bounds->center().toPoint());
        return inView;
    };
    const QString skippedLine = QVLocalized("liveDocument.skipped", qint64(1));
    ASSERT_TRUE(pressInLiveDocument({ATSPI_ROLE_CHECK_BOX, ATSPI_ROLE_PUSH_BUTTON, ATSPI_ROLE_TOGGLE_BUTTON}, skippedLine));
    EXPECT_TRUE(waitForPanelElement({ATSPI_ROLE_LABEL}, titled(2))) << "the skipped click on Archive is listed";
    const QString reason = QVLocalized("intelligence.reason.disabled");
    EXPECT_TRUE(waitForPanelElement({ATSPI_ROLE_LABEL}, [&](const QString& shown) { return shown.startsWith(reason); }))
        << "with its reason";
    const QString include = QVLocalized("liveDocument.include");
    ASSERT_TRUE(pressInLiveDocument({ATSPI_ROLE_PUSH_BUTTON}, include));
    EXPECT_TRUE(test::waitUntil(
        [&] { return !panelElement({ATSPI_ROLE_PUSH_BUTTON}, [&](const QString& shown) { return shown == include; }); }, 30s))
        << "included, it is no longer offered";
    EXPECT_TRUE(hudShows(stepCount(3)));

    // Both panels over the backdrop where the user sees them (the HUD's count and
    // the live document's header, which does not scroll), in a step taken now and
    // in the movie's last stretch.
    std::vector<QPoint> panelPoints;
    const QString planning = QVLocalized("hud.ai.local"); // also the tool tip of the HUD's planning symbol
    for (const test::AccessibleElement& element : test::showingElements(QStringLiteral("quillora"), ATSPI_ROLE_LABEL)) {
        if (element.bounds && backdrop.area().contains(element.bounds->toRect())
            && (element.name == stepCount(3) || (element.name == planning && element.bounds->width() > 50)))
            panelPoints.push_back(element.bounds->center().toPoint());
    }
    ASSERT_EQ(panelPoints.size(), 2u);
    for (const QPoint point : panelPoints)
        EXPECT_FALSE(Backdrop::showsBackdrop(backdrop.shownAt(point), 8)) << "nothing of a panel shows at " << point.x() << "," << point.y();
    ASSERT_TRUE(stepNow(4));
    test::waitUntil([&] { return documentShown.elapsed() > 1500; }, 5s); // some movie with the live document
    press(QStringLiteral("alt+super+5"));
    ASSERT_TRUE(test::waitUntil([&] { return SessionStore(library.path()).loadAll().front().isFinished; }, 60s));

    const SessionStore store(library.path());
    const CaptureSession session = store.loadAll().front();
    ASSERT_EQ(session.steps.size(), 4u);
    EXPECT_FALSE(session.steps[2].isSkipped) << "Include reached the guide";
    const CaptureStep& last = session.steps[3];
    const QImage shot(store.screenshotURL(session.id, last).value_or(QString()));
    ASSERT_FALSE(shot.isNull());
    const double scale = shot.width() / last.displayFrame.width();
    for (const QPoint point : panelPoints) {
        const QPoint inShot = ((QPointF(point) - last.displayFrame.topLeft()) * scale).toPoint();
        EXPECT_TRUE(Backdrop::showsBackdrop(shot.pixel(inShot), 8)) << "screenshot at " << point.x() << "," << point.y();
    }
    MovieFrameReader reader(store.recordingURL(session).value_or(QString()));
    int frames = 0;
    reader.read({reader.duration() - 0.6, reader.duration() - 0.3}, backdrop.screenSize(),
        [&](const MovieFrameReader::Frame& frame) {
            ++frames;
            for (const QPoint point : panelPoints)
                EXPECT_TRUE(Backdrop::showsBackdrop(frame.image.pixel(point), 24))
                    << "movie at " << frame.actualTime << ", " << point.x() << "," << point.y();
        });
    EXPECT_EQ(frames, 2);
}

// The keyring's prompt is a window over whatever is in front and takes the keyboard: it comes when
// the capture is asked for, before it begins, and never over the program being recorded. The key
// that came is the one live planning sends, and the editor the capture opens says so.
TEST_F(LockedKeyringDesktopTest, ACloudCaptureHasTheKeyringAskedBeforeItBeginsAndNeverWhileItRuns)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(startHoldingTheHotKeys(withTheKeyring()));
    EXPECT_FALSE(prompts(3s)) << "not at the start";
    const QStringList before = guides();

    press(QStringLiteral("alt+super+5"));
    ASSERT_TRUE(prompts(30s)) << "asked for as the capture is asked for";
    test::pause(4s); // longer than the countdown
    EXPECT_EQ(phase(), QStringLiteral("idle")) << "the capture waits for the keyring's answer";
    EXPECT_EQ(guides(), before);
    ASSERT_NO_FATAL_FAILURE(unlock());
    ASSERT_TRUE(test::waitUntil([&] { return phase() == "capturing"; }, 60s)) << application.readAllStandardError().toStdString();
    QStringList made = guides();
    for (const QString& name : before)
        made.removeAll(name);
    ASSERT_EQ(made.size(), 1);
    const QString guide = made.front();

    xdotool({QStringLiteral("mousemove"), QStringLiteral("0"), QStringLiteral("0")}); // over none of its windows
    press(QStringLiteral("alt+super+4"));
    ASSERT_TRUE(test::waitUntil([&] { return manifest(guide).value("steps").toArray().size() == 1; }, 60s));
    ASSERT_TRUE(test::waitUntil([&] { return !model.requests().empty(); }, 60s)) << "live planning with the model";
    EXPECT_EQ(model.requests().front().headers.value("authorization"), "Bearer " + key.toUtf8());
    press(QStringLiteral("alt+super+5"));
    ASSERT_TRUE(test::waitUntil([&] { return manifest(guide).value("isFinished").toBool(); }, 60s));
    EXPECT_TRUE(button(QVLocalized("editor.ai.regenerate.cloud"))) << "the editor regenerates with the cloud model";
    EXPECT_FALSE(prompts(1s)) << "asked once";
}

// The first editor after a start does not ask: its Regenerate says what it can do without the key.
// A click asks for the key before anything is sent, and then the button says cloud and the options
// come first.
TEST_F(LockedKeyringDesktopTest, TheFirstEditorHasTheKeyringAskedWhenRegenerateIsClickedAndThenSaysCloud)
{
    if (IsSkipped())
        return;
    const SessionStore store(library.path());
    const QDateTime now = QDateTime::currentDateTimeUtc();
    CaptureSession stored{.id = QUuid::createUuid(), .name = QStringLiteral("Keyring guide"), .createdAt = now,
        .updatedAt = now, .isFinished = true};
    stored.steps = {CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click, .capturedAt = now,
        .title = QStringLiteral("Click Save")}};
    store.create(stored);
    store.save(stored);
    ASSERT_NO_FATAL_FAILURE(startHoldingTheHotKeys(withTheKeyring()));
    std::optional<QRectF> card;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const test::AccessibleElement& each : test::showingElements(QStringLiteral("quillora"), ATSPI_ROLE_LIST_ITEM)) {
                if (each.bounds && each.name.startsWith(stored.name + QStringLiteral(", ")))
                    card = each.bounds;
            }
            return card.has_value();
        },
        60s));
    input.doubleClick(card->center());
    ASSERT_TRUE(test::waitUntil([&] { return shows(stored.name); }, 60s)) << "its editor";

    const std::optional<QRectF> regenerate = button(QVLocalized("editor.ai.regenerate.local"));
    ASSERT_TRUE(regenerate) << "without the key it plans on this computer";
    EXPECT_FALSE(prompts(2s)) << "opening the editor asks nothing";
    input.click(regenerate->center());
    ASSERT_TRUE(prompts(30s)) << "the click asks for the key";
    test::pause(1s);
    EXPECT_TRUE(model.requests().empty()) << "nothing is sent before the key came";
    ASSERT_NO_FATAL_FAILURE(unlock());
    EXPECT_TRUE(button(QVLocalized("editor.ai.regenerate.cloud"))) << "the button says cloud once the key came";
    const std::optional<QRectF> generate = button(QVLocalized("editor.ai.options.generate"));
    ASSERT_TRUE(generate) << "how to write it is asked first";
    model.enqueueChat(QStringLiteral("{\"documentTitle\":\"Save the guide\"}"));
    input.click(generate->center());
    ASSERT_TRUE(test::waitUntil([&] { return model.requests().size() == 1; }, 60s));
    EXPECT_EQ(model.requests().front().headers.value("authorization"), "Bearer " + key.toUtf8());
    EXPECT_FALSE(prompts(1s)) << "asked once";
}

// The keyring's prompt holds the whole keyboard, so the capture hot key pressed to call the capture
// off never reaches the program; closing the prompt is what the person can do. The capture then goes
// on only when the person says so, in a window of the program, where the hot key works again.
TEST_F(GrabbingKeyringDesktopTest, ACaptureWhosePromptIsClosedWhileItHoldsTheKeyboardStartsOnlyWhenThePersonSaysSo)
{
    if (IsSkipped())
        return;
    ASSERT_NO_FATAL_FAILURE(startHoldingTheHotKeys(withTheKeyring()));
    const QStringList before = guides();
    press(QStringLiteral("alt+super+5"));
    ASSERT_TRUE(prompts(30s)) << "asked for as the capture is asked for";
    ASSERT_EQ(keyring.readLine(30s), QStringLiteral("grabbed")) << "the prompt holds the keyboard";
    press(QStringLiteral("alt+super+5")); // called off, but the prompt has the keys
    press(QStringLiteral("Escape"));
    ASSERT_EQ(keyring.readLine(30s), QStringLiteral("dismissed"));

    const QString question = QVLocalized("capture.start.noKey");
    EXPECT_TRUE(test::waitUntil([&] { return shows(question) || phase() != QStringLiteral("idle") || guides() != before; }, 30s));
    EXPECT_TRUE(shows(question)) << "the program asks whether to go on\n" << application.readAllStandardError().toStdString();
    EXPECT_EQ(phase(), QStringLiteral("idle")) << "no countdown for a capture the person tried to call off";
    EXPECT_EQ(guides(), before);
    press(QStringLiteral("alt+super+5"));
    EXPECT_TRUE(test::waitUntil([&] { return !shows(question); }, 30s)) << "the hot key answers the question";
    // Longer than the countdown: no capture comes.
    EXPECT_FALSE(test::waitUntil([&] { return phase() != QStringLiteral("idle") || guides() != before; }, 6s))
        << "the capture started";
    EXPECT_TRUE(model.requests().empty());
}
