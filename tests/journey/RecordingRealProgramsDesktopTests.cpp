// Steps a user can trust, recorded by the real quillora executable on the headless desktop with real
// input: a check box whose program reports its state late, a drop-down list GTK names after an
// icon, keys pressed in the program's own tray menu, a window manager that hands the HUD the focus,
// a program closed behind the program's own window, a spin button without a label, a disk that
// fills during the capture, and a long capture of programs nobody here wrote.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "JourneyChecks.h"
#include "ProgramDriver.h"
#include "RecordingRealPrograms.h"
#include "RunningProgram.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "linux/ProcessApplication.h"
#include "linux/X11WindowSystem.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <atomic>
#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

const QString factoryName = QStringLiteral("gtk3-widget-factory");
// Typed into the programs recorded; nowhere in what the program stores.
const QString typed = QStringLiteral("kwyjibo");

// An X connection of the test's own, for windows and the focus as another program sees them.
class XConnection {
public:
    XConnection()
        : m_connection(xcb_connect(nullptr, nullptr))
    {
        m_screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    }
    ~XConnection() { xcb_disconnect(m_connection); }
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* get() const { return m_connection; }
    xcb_window_t root() const { return m_screen->root; }
    QSize screenSize() const { return {m_screen->width_in_pixels, m_screen->height_in_pixels}; }

    xcb_atom_t atom(const char* name) const
    {
        xcb_intern_atom_reply_t* reply =
            xcb_intern_atom_reply(m_connection, xcb_intern_atom(m_connection, 0, uint16_t(qstrlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    // The window that has the keyboard focus.
    xcb_window_t focus() const
    {
        xcb_get_input_focus_reply_t* reply =
            xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr);
        const xcb_window_t window = reply ? reply->focus : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return window;
    }

    // What the display shows at a point.
    QRgb shownAt(QPoint point) const
    {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            m_connection,
            xcb_get_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root(), int16_t(point.x()), int16_t(point.y()), 1, 1, ~0u),
            nullptr);
        const uint8_t* bytes = reply && xcb_get_image_data_length(reply) >= 4 ? xcb_get_image_data(reply) : nullptr;
        const QRgb pixel = bytes ? qRgb(bytes[2], bytes[1], bytes[0]) : 0;
        std::free(reply);
        return pixel;
    }

    // Whether `window` is `ancestor` or lies inside it.
    bool isWithin(xcb_window_t window, xcb_window_t ancestor) const
    {
        for (int depth = 0; window != XCB_WINDOW_NONE && depth < 8; ++depth) {
            if (window == ancestor)
                return true;
            xcb_query_tree_reply_t* tree = xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, window), nullptr);
            if (!tree)
                return false;
            window = tree->parent == tree->root ? xcb_window_t(XCB_WINDOW_NONE) : tree->parent;
            std::free(tree);
        }
        return false;
    }

    // Makes every request sent so far take effect.
    void sync() const { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

private:
    xcb_connection_t* m_connection;
    const xcb_screen_t* m_screen = nullptr;
};

// A window of one colour where the test puts it, over the other windows: a program's window, as
// far as a picture can tell.
class ColourWindow {
public:
    ColourWindow(const XConnection& x, QRect place, QRgb colour)
        : m_x(x)
        , m_window(xcb_generate_id(x.get()))
    {
        const uint32_t values[] = {colour & 0xFFFFFF, 1};
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, m_window, x.root(), int16_t(place.x()), int16_t(place.y()),
                          uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(x.get(), m_window);
        x.sync();
    }
    ~ColourWindow() { close(); }
    ColourWindow(const ColourWindow&) = delete;
    ColourWindow& operator=(const ColourWindow&) = delete;

    void close()
    {
        if (std::exchange(m_open, false)) {
            xcb_destroy_window(m_x.get(), m_window);
            m_x.sync();
        }
    }

private:
    const XConnection& m_x;
    xcb_window_t m_window;
    bool m_open = true;
};

// A desktop panel with a system tray (the XEmbed protocol), as many desktops show one: the icons of
// programs are embedded in it. It answers on a thread of its own.
class TrayPanel {
public:
    static constexpr QRect place{1500, 1030, 300, 40};

    TrayPanel()
    {
        xcb_connection_t* c = m_x.get();
        m_panel = xcb_generate_id(c);
        // Where the test puts it: the window manager is kept out.
        const uint32_t values[] = {0x303030, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_panel, m_x.root(), int16_t(place.x()), int16_t(place.y()),
                          uint16_t(place.width()), uint16_t(place.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK,
                          values);
        const xcb_atom_t dock = m_x.atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_panel, m_x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
        const uint32_t pid = uint32_t(::getpid());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_panel, m_x.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_panel, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 5, "Panel");
        xcb_map_window(c, m_panel);
        // The tray: the selection of screen 0, announced to every client.
        const xcb_atom_t selection = m_x.atom("_NET_SYSTEM_TRAY_S0");
        m_opcode = m_x.atom("_NET_SYSTEM_TRAY_OPCODE");
        xcb_set_selection_owner(c, m_panel, selection, XCB_CURRENT_TIME);
        xcb_client_message_event_t manager{};
        manager.response_type = XCB_CLIENT_MESSAGE;
        manager.format = 32;
        manager.window = m_x.root();
        manager.type = m_x.atom("MANAGER");
        manager.data.data32[0] = XCB_CURRENT_TIME;
        manager.data.data32[1] = selection;
        manager.data.data32[2] = m_panel;
        xcb_send_event(c, 0, m_x.root(), XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&manager));
        m_x.sync();
        m_thread = std::thread([this] { serve(); });
    }

    ~TrayPanel()
    {
        m_stopping = true;
        // Any event wakes the thread: a message sent to the panel goes to the client that made it.
        const XConnection wake;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_panel;
        message.type = XCB_ATOM_WM_NAME;
        xcb_send_event(wake.get(), 0, m_panel, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
        wake.sync();
        m_thread.join();
    }
    TrayPanel(const TrayPanel&) = delete;
    TrayPanel& operator=(const TrayPanel&) = delete;

    // Where the first icon docked shows; none before one docks.
    std::optional<QRectF> iconPlace() const
    {
        return m_icon.load() ? std::optional(QRectF(place.x() + 4, place.y() + 4, 32, 32)) : std::nullopt;
    }

private:
    void serve()
    {
        xcb_connection_t* c = m_x.get();
        while (!m_stopping) {
            xcb_generic_event_t* event = xcb_wait_for_event(c);
            if (!event)
                return;
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event);
                // SYSTEM_TRAY_REQUEST_DOCK: the icon's window is embedded and shown.
                if (message->type == m_opcode && message->data.data32[1] == 0 && !m_icon.load()) {
                    const xcb_window_t icon = message->data.data32[2];
                    xcb_reparent_window(c, icon, m_panel, 4, 4);
                    const uint32_t size[] = {32, 32};
                    xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                    xcb_map_window(c, icon);
                    xcb_flush(c);
                    m_icon = icon;
                }
            }
            std::free(event);
        }
    }

    XConnection m_x;
    xcb_window_t m_panel = 0;
    xcb_atom_t m_opcode = 0;
    std::atomic<xcb_window_t> m_icon{0};
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};

// The title the window manager shows for the fixture's window of that title.
QString fixtureWindow(const QString& title)
{
    return title + QStringLiteral(" — Capture Fixture");
}

// The fixture program with a window of that title.
std::unique_ptr<test::FixtureApp> startFixture(const QString& title, const QStringList& more = {})
{
    auto fixture = std::make_unique<test::FixtureApp>(
        QStringList{QStringLiteral("--title"), title, QStringLiteral("--at"), QStringLiteral("80,120")} + more);
    EXPECT_TRUE(fixture->isReady()) << fixture->failure().toStdString();
    return fixture;
}

// A check box whose program reports the new state only a moment after the click (here 0.3 s after
// the press): the look a quarter second after the step sees it turned on, and that wins over the
// earlier look that saw it unchanged.
TEST_F(RecordingRealPrograms, ACheckBoxThatTurnsOnLateStaysInTheGuide)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const auto fixture = startFixture(QStringLiteral("Late Boxes"));
    ASSERT_TRUE(fixture->isReady());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Late Boxes")));
    const auto box = [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> rect = fixture->rectOf(QStringLiteral("notifyCheckBox"));
        return rect ? std::optional(QPointF(rect->left() + 8, rect->center().y())) : std::nullopt;
    };
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(fixtureWindow(QStringLiteral("Late Boxes")), box));
    clickAt(*box());
    ASSERT_TRUE(stepsReach(1));
    // Its look after the click has been taken.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::optional<CaptureSession> stored = guide();
            return stored && !stored->steps.empty() && stored->steps[0].outcomeTarget
                && stored->steps[0].outcomeTarget->isSelected == true;
        },
        30s))
        << "the box never read as turned on";
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->steps.size(), 1u) << titles(*finished).join(u'|').toStdString();
    const CaptureStep& step = finished->steps[0];
    EXPECT_EQ(step.title, QStringLiteral("Check “Notify me”"));
    EXPECT_FALSE(step.isSkipped) << step.intelligence->reason.value_or(QString()).toStdString();
    EXPECT_FALSE(step.isOutcomeUnchangedConfirmed);
}

// gtk3-widget-factory names a drop-down list of pictures and names after the first text of its
// list, an icon's name; the list shows the name "Andrea". A spin button there has no label.
TEST_F(RecordingRealPrograms, APictureNameIsNoLabelAndAnUnlabelledSpinButtonIsAStep)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    test::OutsideApplication factory(factoryName, {});
    const auto find = [](int role, const QString& name) {
        return [role, name]() -> std::optional<QPointF> {
            const std::optional<QRectF> bounds = test::accessibleBounds(factoryName, role, name);
            return bounds ? std::optional(bounds->center()) : std::nullopt;
        };
    };
    const auto iconList = find(ATSPI_ROLE_COMBO_BOX, QStringLiteral("emblem-default-symbolic"));
    const auto spinButton = find(ATSPI_ROLE_SPIN_BUTTON, QString());
    ASSERT_TRUE(test::waitUntil([&] { return iconList() && spinButton(); }, 60s));
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Gtk3-widget-factory")));
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(factoryName, spinButton));

    clickAt(*spinButton());
    ASSERT_TRUE(stepsReach(1)) << "the click into the spin button makes a step";
    clickAt(*iconList());
    ASSERT_TRUE(stepsReach(2));
    input.tap(XK_Escape); // the list closes; it holds the keyboard, and with it the hot key, while open
    ASSERT_TRUE(stepsReach(3));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_GE(finished->steps.size(), 2u);
    const CaptureStep& spin = finished->steps[0];
    EXPECT_EQ(spin.target.role, QStringLiteral("AXIncrementor"));
    if (spin.target.label.value_or(QString()).isEmpty()) {
        EXPECT_EQ(spin.title, QStringLiteral("Click the spin button"));
    }
    EXPECT_FALSE(spin.isSkipped);
    EXPECT_EQ(finished->steps[1].title, QStringLiteral("Expand “Andrea”"));
    EXPECT_EQ(finished->steps[1].target.label, QStringLiteral("Andrea"));
}

// GTK 4 tells where its controls are relative to their window, not on the screen, and marks them
// visible but never showing: clicks on its buttons and entries are steps all the same, titled by
// the controls' names, each with the name of its window, the control's place on the screen and
// the application's name as the desktop shows it.
TEST_F(RecordingRealPrograms, ClicksInAGtk4ProgramAreTitledStepsOfItsWindow)
{
    const QString demo = QStringLiteral("gtk4-demo");
    if (const QString missing = test::missingProgramsReason({demo}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    const test::OutsideApplication app(demo, {QStringLiteral("--run=dialog")});
    const QString window = QStringLiteral("Dialogs");
    // Where a control shows on the screen: its bounds in the window from the corner of the window.
    const auto place = [&](int role, const QString& name) -> std::optional<QRectF> {
        const std::optional<QRectF> inWindow = test::locateInWindow({demo, role, name, {}, window});
        for (const WindowInfo& info : X11WindowSystem::shared().windows()) {
            if (info.title != window || !info.isOnScreen || !inWindow)
                continue;
            if (const std::optional<QRectF> area = X11WindowSystem::shared().contentArea(info.id))
                return inWindow->translated(area->topLeft());
        }
        return std::nullopt;
    };
    // The names GTK 4.8 gives them on the bus: a label's mnemonic doubles it, and a field without a
    // name of its own is named after its type.
    struct Click {
        int role;
        QString name;
        QString title;
    };
    const std::vector<Click> clicks{
        {ATSPI_ROLE_TEXT, QStringLiteral("Entry 1"), QStringLiteral("Click “Entry 1”")},
        {ATSPI_ROLE_TEXT, QStringLiteral("GtkEntry"), QStringLiteral("Click “Entry 2”")},
        {ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("_Message Dialog Message Dialog"), QStringLiteral("Click “Message Dialog”")},
    };
    ASSERT_TRUE(test::waitUntil([&] { return place(clicks.front().role, clicks.front().name).has_value(); }, 60s))
        << "the demo never showed its dialog window";
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(window, [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> bounds = place(clicks.front().role, clicks.front().name);
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    }));
    std::vector<QPointF> pressed;
    for (const Click& click : clicks) {
        const std::optional<QRectF> bounds = place(click.role, click.name);
        ASSERT_TRUE(bounds) << click.name.toStdString();
        pressed.push_back(QPointF(qRound(bounds->center().x()), qRound(bounds->center().y())));
        clickAt(pressed.back());
        ASSERT_TRUE(stepsReach(pressed.size() + (pressed.size() > 1 ? 1 : 0))) << click.title.toStdString();
        if (pressed.size() == 1) {
            input.type(typed);
            ASSERT_TRUE(stepsReach(2)) << "typing into the entry";
        }
    }
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    const QStringList expected{clicks[0].title, QStringLiteral("Type in “Entry 1”"), clicks[1].title, clicks[2].title};
    QString reasons;
    for (const CaptureStep& step : finished->steps) {
        if (step.isSkipped && step.intelligence)
            reasons += step.intelligence->reason.value_or(QString()) + u'\n';
    }
    ASSERT_EQ(titles(*finished), expected) << reasons.toStdString();
    const std::vector<int> clickSteps{0, 2, 3};
    for (std::size_t i = 0; i < clickSteps.size(); ++i) {
        const CaptureStep& step = finished->steps[std::size_t(clickSteps[i])];
        SCOPED_TRACE(step.title.toStdString());
        EXPECT_EQ(step.target.windowTitle, window);
        // The name its desktop entry shows people, not the program's file name "gtk4-demo".
        EXPECT_EQ(step.target.appName, QStringLiteral("GTK Demo"));
        ASSERT_TRUE(step.target.elementFrame);
        EXPECT_TRUE(step.target.elementFrame->contains(pressed[i])) << "the control is where it shows on the screen";
    }
    EXPECT_EQ(finished->steps[1].target.windowTitle, window);
    EXPECT_EQ(test::filesHoldingTyped(home, typed), QStringList()) << "what was typed is stored nowhere";
}

// A guide recorded in Chinese or Japanese names an unlabelled control by its kind in that language,
// in the program's own words: never the role name GTK gives it in English ("spin button").
TEST_F(RecordingRealPrograms, AGuideInChineseOrJapaneseNamesControlKindsInItsLanguage)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    test::OutsideApplication factory(factoryName, {});
    const auto spinButton = [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> bounds = test::accessibleBounds(factoryName, ATSPI_ROLE_SPIN_BUTTON, QString());
        return bounds ? std::optional(QPointF(qRound(bounds->center().x()), qRound(bounds->center().y()))) : std::nullopt;
    };
    ASSERT_TRUE(test::waitUntil([&] { return spinButton().has_value(); }, 60s));
    struct Language {
        const char* code;
        const char* title;
    };
    for (const Language& language : {Language{"zh-Hans", "点击数值调节框"}, Language{"ja", "スピンボタンをクリック"}}) {
        SCOPED_TRACE(language.code);
        ASSERT_NO_FATAL_FAILURE(start({{QStringLiteral("AppleLanguages"), QJsonArray{QString::fromLatin1(language.code)}}}));
        test::ProgramDriver::pressCaptureHotKey();
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const std::optional<CaptureSession> stored = guide();
                return stored && !stored->isFinished && stored->recordingFile;
            },
            60s))
            << "the capture never started";
        ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(factoryName, spinButton));
        clickAt(*spinButton());
        ASSERT_TRUE(stepsReach(1));
        const std::optional<CaptureSession> finished = finishCapture();
        ASSERT_TRUE(finished);
        EXPECT_EQ(finished->sourceLanguage, QString::fromLatin1(language.code));
        EXPECT_EQ(titles(*finished), QStringList{QString::fromUtf8(language.title)});
        ASSERT_TRUE(running->endInOrder(60s));
        running.reset(); // the next language is read when the program starts
    }
}

// A hand that rests on one control and then points at another and presses it: the rest is a hover
// step of its own, the pointing that leads into the press is the press.
TEST_F(RecordingRealPrograms, AHoverThatLeadsIntoAPressIsThePress)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    // The factory's window, once it shows, may cover the library's button.
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    test::OutsideApplication factory(factoryName, {});
    // The factory shows each kind of button twice, once disabled.
    const auto centreOf = [](int role, const QString& name) {
        return [role, name]() -> std::optional<QPointF> {
            for (const test::AccessibleElement& element : test::showingElements(factoryName, role)) {
                if (element.name == name && element.enabled && element.bounds)
                    return QPointF(qRound(element.bounds->center().x()), qRound(element.bounds->center().y()));
            }
            return std::nullopt;
        };
    };
    const auto toggle = centreOf(ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("togglebutton"));
    const auto check = centreOf(ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton"));
    ASSERT_TRUE(test::waitUntil([&] { return toggle() && check(); }, 60s));
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(factoryName, toggle));
    const QPointF rested = *toggle();
    const QPointF pressed = *check();
    ASSERT_GT(QLineF(rested, pressed).length(), 60.0) << "the hand travels between the two";

    const auto lastTitle = [&] {
        const std::optional<CaptureSession> stored = guide();
        return stored && !stored->steps.empty() ? stored->steps.back().title : QString();
    };
    // A hand glides: the pointer passes through the way between.
    const auto glide = [&](QPointF from, QPointF to) {
        for (int i = 1; i <= 4; ++i)
            input.moveTo(from + (to - from) * i / 4);
    };
    // The hand arrives from afar and rests.
    glide(pressed, rested);
    ASSERT_TRUE(test::waitUntil([&] { return lastTitle() == QStringLiteral("Hover over “togglebutton”"); }, 30s))
        << lastTitle().toStdString();
    test::pause(1s); // it stays a while before it moves on
    glide(rested, pressed);
    ASSERT_TRUE(stepsReach(2)) << "resting on the check box is a hover too, until it is pressed";
    input.click(pressed);
    ASSERT_TRUE(test::waitUntil([&] { return lastTitle() == QStringLiteral("Check “checkbutton”"); }, 30s))
        << lastTitle().toStdString();
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    QString reasons;
    for (const CaptureStep& step : finished->steps) {
        if (step.isSkipped && step.intelligence)
            reasons += step.intelligence->reason.value_or(QString()) + u'\n';
    }
    EXPECT_EQ(titles(*finished),
              (QStringList{QStringLiteral("Hover over “togglebutton”"), QStringLiteral("Check “checkbutton”")}))
        << reasons.toStdString();
}

// Ctrl+L takes the keyboard from the page into Chromium's own address bar: what is typed next is
// typed there, and the step says so.
TEST_F(RecordingRealPrograms, TypingAfterCtrlLIsTypingInTheBrowsersAddressBar)
{
    if (const QString missing = test::missingProgramsReason({QStringLiteral("chromium")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir profile;
    ASSERT_TRUE(profile.isValid());
    ASSERT_NO_FATAL_FAILURE(start());
    const test::OutsideApplication browser(
        QStringLiteral("chromium"),
        test::chromiumArguments(profile.path(), QStringLiteral("file://") + QStringLiteral(QV_WEB_FORM)));
    const test::Wanted fullName{QStringLiteral("chromium"), ATSPI_ROLE_ENTRY, QStringLiteral("Full name")};
    std::optional<QRectF> field;
    ASSERT_TRUE(test::waitUntil([&] { return (field = test::locate(fullName)).has_value(); }, 120s))
        << "the page never showed";
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("Team sign-up - Chromium"), [&] {
        const std::optional<QRectF> bounds = test::locate(fullName);
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    }));
    field = test::locate(fullName);
    ASSERT_TRUE(field);
    clickAt(QPointF(qRound(field->center().x()), qRound(field->center().y())));
    ASSERT_TRUE(stepsReach(1));
    input.type(typed);
    input.tap(XK_l, {XK_Control_L});
    input.type(typed);
    ASSERT_TRUE(stepsReach(4));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_EQ(titles(*finished), (QStringList{QStringLiteral("Click “Full name”"), QStringLiteral("Type in “Full name”"),
                                              QStringLiteral("Press Ctrl+L"),
                                              QStringLiteral("Type in “Address and search bar”")}));
    EXPECT_EQ(test::filesHoldingTyped(home, typed), QStringList()) << "what was typed is stored nowhere";
}

// Writer's document window as it first shows: until the pointer has passed over what LibreOffice
// draws itself (the document, its toolbars), it reports that 25 points above where it shows, the
// height of the menu bar, while the toolkit's own parts inside it (an info bar's content, its
// dialogs) are reported where they show. The info bar's close button has no name of its own; the
// part around it says what it does. LibreOffice calls its application "soffice" on the bus, its
// program's file name, not the name people see.
TEST_F(RecordingRealPrograms, ClicksInLibreOfficeWriterNameTheControlsAndTheApplicationAsPeopleSeeThem)
{
    if (const QString missing = test::missingProgramsReason({QStringLiteral("lowriter")}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir files;
    ASSERT_TRUE(files.isValid());
    QFile note(files.filePath(QStringLiteral("notes.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.write("Hello\n");
    note.close();
    // A fresh profile would greet with a tip of the day.
    ASSERT_TRUE(QDir().mkpath(files.filePath(QStringLiteral("profile/user"))));
    QFile registry(files.filePath(QStringLiteral("profile/user/registrymodifications.xcu")));
    ASSERT_TRUE(registry.open(QIODevice::WriteOnly));
    registry.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema">
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="ShowTipOfTheDay" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)");
    registry.close();
    ASSERT_NO_FATAL_FAILURE(start());
    // Writer's window fills the screen, over the library.
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    // Only its GTK 3 front end shows its controls on the bus; a bare desktop would get another.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gtk3"));
    // Opened read-only, the document shows an info bar.
    const test::OutsideApplication writer(
        QStringLiteral("lowriter"),
        {QStringLiteral("--norestore"), QStringLiteral("--nologo"),
         QStringLiteral("-env:UserInstallation=file://") + files.filePath(QStringLiteral("profile")),
         QStringLiteral("--view"), note.fileName()},
        environment);
    const QString application = QStringLiteral("soffice");
    const auto closeInfoBar = [&] {
        for (const test::AccessibleElement& part : test::showingElements(application, ATSPI_ROLE_PANEL)) {
            if (part.description == QStringLiteral("Close Infobar"))
                return part.bounds;
        }
        return std::optional<QRectF>();
    };
    ASSERT_TRUE(test::waitUntil([&] { return closeInfoBar().has_value(); }, 120s)) << "Writer never showed its info bar";
    ASSERT_NO_FATAL_FAILURE(
        test::ProgramDriver::bringToFront(QStringLiteral("notes.txt (read-only) - LibreOffice Writer"), [&] {
            const std::optional<QRectF> bounds = closeInfoBar();
            return bounds ? std::optional(bounds->center()) : std::nullopt;
        }));

    // Before the pointer has been over what LibreOffice draws itself.
    std::optional<QRectF> close = closeInfoBar();
    ASSERT_TRUE(close);
    clickAt(test::ProgramDriver::centre(*close));
    ASSERT_TRUE(stepsReach(1));

    // A toggle button, which a step checks. The toolbar shows right below the menu bar (LibreOffice
    // keeps an empty one of its own beside it), where its root pane begins; the root pane may say it
    // begins at the window's top.
    std::optional<QRectF> menuBar;
    for (const test::AccessibleElement& bar : test::showingElements(application, ATSPI_ROLE_MENU_BAR))
        menuBar = menuBar ? menuBar : bar.bounds;
    const std::vector<test::AccessibleElement> rootPanes = test::showingElements(application, ATSPI_ROLE_ROOT_PANE);
    const std::optional<QRectF> find =
        test::locate({application, ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("Find and Replace")});
    ASSERT_TRUE(menuBar && !rootPanes.empty() && rootPanes.front().bounds && find);
    clickAt(test::ProgramDriver::centre(find->translated(0, menuBar->bottom() - rootPanes.front().bounds->top())));
    ASSERT_TRUE(stepsReach(2));

    const test::Wanted closeDialog{application, ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Close"), {},
                                   QStringLiteral("Find and Replace")};
    ASSERT_TRUE(test::waitUntil([&] { return (close = test::locate(closeDialog)).has_value(); }, 60s))
        << "Find and Replace never opened";
    clickAt(test::ProgramDriver::centre(*close));
    ASSERT_TRUE(stepsReach(3));

    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_EQ(titles(*finished), (QStringList{QStringLiteral("Click “Close Infobar”"), QStringLiteral("Check “Find and Replace”"),
                                              QStringLiteral("Click “Close”")}));
    for (const CaptureStep& step : finished->steps)
        EXPECT_EQ(step.target.appName, QStringLiteral("LibreOffice Writer")) << step.title.toStdString();
    // Named so also when the bus says nothing (a busy machine): its process is "soffice.bin".
    for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
        if (window.title == QStringLiteral("notes.txt (read-only) - LibreOffice Writer")) {
            const std::optional<RunningApplication> described =
                ProcessApplication::describe(window.processID, std::nullopt, X11WindowSystem::shared());
            ASSERT_TRUE(described);
            EXPECT_EQ(described->localizedName, QStringLiteral("LibreOffice Writer"));
        }
    }
}

// The program's tray icon lives in a panel of the desktop. Its menu, opened and closed with Escape
// during a capture, takes the key: no step, and the guide is named after the recorded program, not
// after the panel. (The panel is the XEmbed tray the test runs; the menu is the program's own.)
TEST_F(RecordingRealPrograms, KeysPressedInTheTrayMenuMakeNoStep)
{
    const TrayPanel panel;
    ASSERT_NO_FATAL_FAILURE(start({{QStringLiteral("showsMenuBarItem"), true}}));
    ASSERT_TRUE(test::waitUntil([&] { return panel.iconPlace().has_value(); }, 30s)) << "the icon never docked";
    const auto fixture = startFixture(QStringLiteral("Tray Keys"));
    ASSERT_TRUE(fixture->isReady());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Tray Keys")));

    const QPointF icon = panel.iconPlace()->center();
    const auto menuShows = [&] {
        for (const QPointF corner : {QPointF(8, -8), QPointF(-8, -8), QPointF(8, 8), QPointF(-8, 8)}) {
            const auto hit = X11WindowSystem::shared().windowAt(icon + corner);
            if (hit && hit->isPopup && hit->window.processID == running->processID())
                return true;
        }
        return false;
    };
    clickAt(icon);
    ASSERT_TRUE(test::waitUntil(menuShows, 20s)) << "the tray menu never showed";
    input.tap(XK_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !menuShows(); }, 20s)) << "Escape never closed the menu";

    const auto save = [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> rect = fixture->rectOf(QStringLiteral("saveButton"));
        return rect ? std::optional(rect->center()) : std::nullopt;
    };
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(fixtureWindow(QStringLiteral("Tray Keys")), save));
    clickAt(*save());
    ASSERT_TRUE(fixture->waitForLine(QStringLiteral("clicked saveButton")));
    ASSERT_TRUE(stepsReach(1));
    // A key step, had there been one, is in the finished guide: the click and the finish each
    // write the typing before them.
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_EQ(titles(*finished), QStringList{QStringLiteral("Click “Save Report”")});
    const QString panelProgram = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_FALSE(finished->name.contains(panelProgram.left(12), Qt::CaseInsensitive)) << finished->name.toStdString();
    EXPECT_TRUE(finished->name.startsWith(QStringLiteral("quillora-capture-fixture"))) << finished->name.toStdString();
}

// A window manager may hand the HUD the focus although the HUD asks never to take it; whatever it
// does, the focus goes back to the recorded window, and typing there makes steps.
TEST_F(RecordingRealPrograms, TheHUDHandsTheFocusBackToTheRecordedWindow)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const auto fixture = startFixture(QStringLiteral("Focus Form"));
    ASSERT_TRUE(fixture->isReady());
    const std::optional<QRectF> field = fixture->rectOf(QStringLiteral("nameField"));
    ASSERT_TRUE(field);
    input.click(field->center()); // the field has the form's focus
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Focus Form")));
    const XConnection x;
    std::optional<WindowInfo> form;
    for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
        if (window.title == fixtureWindow(QStringLiteral("Focus Form")))
            form = window;
    }
    ASSERT_TRUE(form);
    // The window manager has settled: the focus has stayed in the form for a second.
    std::optional<QElapsedTimer> sinceInForm;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            if (!x.isWithin(x.focus(), form->id)) {
                sinceInForm.reset();
                return false;
            }
            if (!sinceInForm)
                sinceInForm.emplace().start();
            return sinceInForm->elapsed() >= 1000;
        },
        30s))
        << "the recorded window never kept the focus";
    const std::optional<test::AccessibleElement> status = driver->waitFor(ATSPI_ROLE_LABEL, QStringLiteral("Capturing"));
    ASSERT_TRUE(status);
    const std::optional<WindowInfo> hud = programWindowAt(status->bounds->center());
    ASSERT_TRUE(hud) << "the HUD is no window of the program";

    // As a window manager that ignores the HUD's hint does.
    xcb_set_input_focus(x.get(), XCB_INPUT_FOCUS_POINTER_ROOT, hud->id, XCB_CURRENT_TIME);
    x.sync();
    EXPECT_TRUE(test::waitUntil([&] { return x.isWithin(x.focus(), form->id); }, 10s))
        << "the focus stayed with window " << x.focus() << ", the HUD is " << hud->id;
    input.type(typed);
    EXPECT_TRUE(test::waitUntil([&] { return fixture->textOf(QStringLiteral("nameField")) == typed; }, 10s))
        << "the keys never reached the form: " << fixture->textOf(QStringLiteral("nameField")).value_or("-").toStdString();
    input.tap(XK_a, {XK_Control_L});
    ASSERT_TRUE(stepsReach(2)) << "typing and the shortcut make steps; there are: "
                               << titles(guide().value_or(CaptureSession())).join(u'|').toStdString()
                               << "; the active window is "
                               << X11WindowSystem::shared().frontmostWindow().value_or(WindowInfo()).title.toStdString();
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->steps.size(), 2u) << titles(*finished).join(u'|').toStdString();
    EXPECT_EQ(finished->steps[0].kind, ActionKind::typing);
    EXPECT_EQ(finished->steps[0].title, QStringLiteral("Type in “Name:”"));
    EXPECT_EQ(finished->steps[1].kind, ActionKind::shortcut);
    EXPECT_EQ(test::filesHoldingTyped(home, typed), QStringList()) << "what was typed is stored nowhere";
}

// A calculator's display takes the digits typed and is known on the accessibility bus by the number
// it shows ("0" before, "90,817" after). The typing step names nothing, and neither the number nor
// any way of writing it is stored anywhere under the program's home.
TEST_F(RecordingRealPrograms, ANumberTypedIntoACalculatorsDisplayIsStoredNowhere)
{
    ASSERT_NO_FATAL_FAILURE(start());
    test::FixtureApp calculator({QStringLiteral("--calculator"), QStringLiteral("--at"), QStringLiteral("80,120")});
    ASSERT_TRUE(calculator.isReady()) << calculator.failure().toStdString();
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Calculator")));
    const auto display = [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> rect = calculator.rectOf(QStringLiteral("display"));
        return rect ? std::optional(test::ProgramDriver::centre(*rect)) : std::nullopt;
    };
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(fixtureWindow(QStringLiteral("Calculator")), display));
    clickAt(*display()); // the display has the keys
    const QString number = QStringLiteral("90817");
    test::ProgramDriver::xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("120"), number});
    ASSERT_TRUE(test::waitUntil([&] { return calculator.textOf(QStringLiteral("display")) == QStringLiteral("90,817"); },
                                10s))
        << "the keys never reached the display: " << calculator.textOf(QStringLiteral("display")).value_or("-").toStdString();
    ASSERT_TRUE(typingStepReached()) << "the typing makes a step";
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order, with all it writes written";
    const auto typing = std::find_if(finished->steps.begin(), finished->steps.end(),
                                     [](const CaptureStep& step) { return step.kind == ActionKind::typing; });
    ASSERT_NE(typing, finished->steps.end());
    EXPECT_EQ(typing->title, QStringLiteral("Enter text"));
    EXPECT_EQ(test::filesHoldingTyped(home, number), QStringList()) << "what was typed is stored nowhere";
}

// An editor titles its window after the document's first line. The sentence typed there is in no
// step's window title, no caption and no file under the program's home: the steps in that window,
// also the click that follows the typing, keep the title it had before.
TEST_F(RecordingRealPrograms, ASentenceTypedIntoADocumentThatTitlesItsWindowIsStoredNowhere)
{
    ASSERT_NO_FATAL_FAILURE(start());
    test::FixtureApp notes({QStringLiteral("--notes"), QStringLiteral("--at"), QStringLiteral("80,120")});
    ASSERT_TRUE(notes.isReady()) << notes.failure().toStdString();
    const QString untitled = QStringLiteral("Untitled - Notes");
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(untitled));
    const auto centreOf = [&](const QString& name) {
        return [&notes, name]() -> std::optional<QPointF> {
            const std::optional<QRectF> rect = notes.rectOf(name);
            return rect ? std::optional(test::ProgramDriver::centre(*rect)) : std::nullopt;
        };
    };
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(fixtureWindow(untitled), centreOf(QStringLiteral("body"))));
    clickAt(*centreOf(QStringLiteral("body"))());
    const QString sentence = QStringLiteral("Agenda for Tuesday review");
    test::ProgramDriver::type(sentence);
    const QString typedTitle = fixtureWindow(sentence + QStringLiteral(" - Notes"));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::vector<WindowInfo> windows = X11WindowSystem::shared().windows();
            return std::any_of(windows.begin(), windows.end(),
                               [&](const WindowInfo& window) { return window.title == typedTitle; });
        },
        10s))
        << "the window was never titled after what was typed";
    ASSERT_TRUE(typingStepReached()) << "the typing makes a step";
    const std::size_t typedSteps = stepCount();
    clickAt(*centreOf(QStringLiteral("boldButton"))());
    ASSERT_TRUE(notes.waitForLine(QStringLiteral("clicked boldButton")));
    ASSERT_TRUE(stepsReach(typedSteps + 1));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_TRUE(running->endInOrder(60s)) << "the program ends in order, with all it writes written";
    const QStringList steps = titles(*finished);
    EXPECT_TRUE(steps.contains(QStringLiteral("Click “Bold”"))) << steps.join(u'|').toStdString();
    for (const CaptureStep& step : finished->steps) {
        SCOPED_TRACE(step.title.toStdString());
        EXPECT_FALSE(step.target.windowTitle.value_or(QString()).contains(QStringLiteral("Tuesday")));
        EXPECT_FALSE(step.caption.contains(QStringLiteral("Tuesday")));
    }
    for (const QString& words : {sentence, QStringLiteral("Tuesday review"), QStringLiteral("Agenda for")})
        EXPECT_EQ(test::filesHoldingTyped(home, words), QStringList()) << "what was typed is stored nowhere";
}

// The library window stays where it is on a window manager that does not minimise; a program's
// window that lay over it during the capture and then closed must not show in the next pictures.
TEST_F(RecordingRealPrograms, AProgramClosedDuringTheCaptureLeavesNoGhostInThePictures)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const std::optional<WindowInfo> library = libraryWindow();
    ASSERT_TRUE(library);
    const QRect place = library->frame.toRect();
    test::ProgramDriver::pressCaptureHotKey();
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::optional<CaptureSession> stored = guide();
            return stored && stored->recordingFile;
        },
        60s))
        << "the capture never started";
    const XConnection x;
    // The closed window also reaches past the library's place, where no window of the program lies:
    // there every picture shows the screen as it was, so a picture showing the window there was
    // taken before it closed, and one not showing it after.
    const QRect screen(QPoint(0, 0), x.screenSize());
    std::optional<QRect> reach;
    constexpr int width = 24;
    for (const QRect& strip : {QRect(place.left(), place.bottom() + 1, place.width(), width),
                               QRect(place.left(), place.top() - width, place.width(), width),
                               QRect(place.right() + 1, place.top(), width, place.height()),
                               QRect(place.left() - width, place.top(), width, place.height())}) {
        if (!reach && screen.contains(strip) && !programWindowAt(strip.center()))
            reach = strip;
    }
    ASSERT_TRUE(reach) << "no room beside the library window";
    const QPoint witness = reach->center();

    const SessionStore store(driver->sessionsFolder());
    const auto pixelAt = [](const QImage& picture, const CaptureStep& step, QPoint point) {
        const double scale = picture.width() / step.displayFrame.width();
        return picture.pixel(((QPointF(point) - step.displayFrame.topLeft()) * scale).toPoint());
    };
    const auto pictureOf = [&](const CaptureSession& session, const CaptureStep& step) {
        return QImage(store.screenshotURL(session.id, step).value_or(QString()));
    };
    constexpr QRgb ghost = qRgb(0xD0, 0x20, 0xB0);
    // Takes steps now until one's picture shows the window beside the library (or not): the live
    // pictures a step is cut from come a few times a second. Gives that step's identifier.
    const auto stepShowing = [&](bool windowBeside) -> std::optional<QUuid> {
        for (int attempt = 0; attempt < 10; ++attempt) {
            const std::size_t count = stepCount() + 1;
            input.moveTo(QPointF(x.screenSize().width() / 2, x.screenSize().height() - 2));
            test::ProgramDriver::xdotool({QStringLiteral("keydown"), QStringLiteral("alt+super+4"),
                                          QStringLiteral("sleep"), QStringLiteral("0.15"), QStringLiteral("keyup"),
                                          QStringLiteral("alt+super+4")});
            std::optional<QUuid> taken;
            bool showing = false;
            if (!test::waitUntil(
                    [&] {
                        const std::optional<CaptureSession> stored = guide();
                        if (!stored || stored->steps.size() < count)
                            return false;
                        const QImage picture = pictureOf(*stored, stored->steps[count - 1]);
                        if (picture.isNull())
                            return false;
                        taken = stored->steps[count - 1].id;
                        showing = pixelAt(picture, stored->steps[count - 1], witness) == ghost;
                        return true;
                    },
                    30s))
                return std::nullopt;
            if (showing == windowBeside)
                return taken;
        }
        return std::nullopt;
    };

    ColourWindow closedLater(x, place.united(*reach), ghost);
    ASSERT_TRUE(test::waitUntil([&] { return x.shownAt(witness) == ghost; }, 10s));
    const std::optional<QUuid> whileOpen = stepShowing(true);
    ASSERT_TRUE(whileOpen) << "no step's picture showed the open window";
    closedLater.close();
    ASSERT_TRUE(test::waitUntil([&] { return x.shownAt(witness) != ghost; }, 10s));
    const std::optional<QUuid> afterClose = stepShowing(false);
    ASSERT_TRUE(afterClose) << "every step's picture still showed the window beside the library";
    const std::size_t steps = stepCount();
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->steps.size(), steps);

    const auto stepOf = [&](const QUuid& id) {
        for (const CaptureStep& step : finished->steps) {
            if (step.id == id)
                return step;
        }
        return CaptureStep();
    };
    const CaptureStep before = stepOf(*whileOpen);
    const CaptureStep after = stepOf(*afterClose);
    const QImage beforePicture = pictureOf(*finished, before);
    const QImage afterPicture = pictureOf(*finished, after);
    ASSERT_FALSE(beforePicture.isNull());
    ASSERT_FALSE(afterPicture.isNull());
    EXPECT_EQ(pixelAt(beforePicture, before, place.center()), ghost) << "the window showed while it was open";
    int ghostly = 0;
    for (int y = place.top() + 4; y < place.bottom(); y += 37) {
        for (int x = place.left() + 4; x < place.right(); x += 41)
            ghostly += pixelAt(afterPicture, after, QPoint(x, y)) == ghost ? 1 : 0;
    }
    EXPECT_EQ(ghostly, 0) << "points of the closed window in the picture taken after it closed";
    // Back on the screen once the capture is over.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const std::optional<WindowInfo> window = libraryWindow();
            return window && window->isOnScreen;
        },
        30s));
}

// The disk fills during a capture (here: the program may write no file beyond a few kilobytes any
// more, as the kernel's file size limit makes it). The capture ends with what it has, an alert
// says why, and what was saved before stays: the first step with its picture, and the movie.
TEST_F(RecordingRealPrograms, AFullDiskEndsTheCaptureWithWhatItHasAndSaysSo)
{
    // Inherited by the program: a write beyond the limit fails instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_NO_FATAL_FAILURE(start());
    const auto fixture = startFixture(QStringLiteral("Full Disk"));
    ASSERT_TRUE(fixture->isReady());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Full Disk")));
    const auto save = [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> rect = fixture->rectOf(QStringLiteral("saveButton"));
        return rect ? std::optional(rect->center()) : std::nullopt;
    };
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(fixtureWindow(QStringLiteral("Full Disk")), save));
    clickAt(*save());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const std::optional<CaptureSession> stored = guide();
            return stored && !stored->steps.empty() && stored->steps[0].screenshotFile;
        },
        30s));
    const SessionStore store(driver->sessionsFolder());
    const std::optional<QString> movie = store.recordingURL(guide().value_or(CaptureSession()));
    ASSERT_TRUE(movie) << "the guide names its movie";
    // More than a second of movie is saved: its fragments reach the file as they close.
    ASSERT_TRUE(test::waitUntil([&] { return test::movieSeconds(*movie) > 1.2; }, 60s));

    rlimit full{4096, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid_t(running->processID()), RLIMIT_FSIZE, &full, nullptr), 0);
    const std::optional<QRectF> open = fixture->rectOf(QStringLiteral("openButton"));
    ASSERT_TRUE(open);
    clickAt(open->center());
    const std::optional<test::AccessibleElement> alert
        = driver->waitFor(ATSPI_ROLE_LABEL, QStringLiteral("The capture was stopped"), 60s);
    EXPECT_TRUE(alert) << "no alert says why the capture ended";
    EXPECT_TRUE(driver->waitUntilGone(ATSPI_ROLE_LABEL, QStringLiteral("Capturing"))) << "the capture ended";
    rlimit free{RLIM_INFINITY, RLIM_INFINITY};
    ASSERT_EQ(::prlimit(pid_t(running->processID()), RLIMIT_FSIZE, &free, nullptr), 0);

    const std::optional<CaptureSession> stored = guide();
    ASSERT_TRUE(stored);
    ASSERT_GE(stored->steps.size(), 1u);
    EXPECT_FALSE(QImage(store.screenshotURL(stored->id, stored->steps[0]).value_or(QString())).isNull())
        << "the first step keeps its picture";
    ASSERT_EQ(store.recordingURL(*stored), movie) << "the guide still names its movie";
    EXPECT_GT(test::movieSeconds(*movie), 1.0) << "the movie saved before plays";
}

// One action of the long capture and the title its step must have.
struct Action {
    // The control to press; an empty application types `typed` into the focused control instead.
    test::Wanted target;
    QString title;
    QPointF at{0.5, 0.5}; // where in the control to press, as fractions of its size
    // Of the controls with that name, one that can be turned on (a check box or radio button).
    bool unchecked = false;
};

Action typing(const QString& label)
{
    return {{}, QStringLiteral("Type in “%1”").arg(label)};
}

// What became of one action: the steps it made, by identifier.
struct Made {
    QString program;
    const Action* action;
    QDateTime began; // when it pressed or began to type; invalid when it could not
    std::vector<QUuid> steps;
};

// A program the long capture records, and where its window comes to the front.
struct RecordedProgram {
    QString name;
    QString program;
    QStringList arguments;
    QString window; // the window manager's title of its window
    test::Wanted ready; // shown once it can be used
    std::vector<Action> actions;
};

std::vector<Action> webFormActions(const QString& application)
{
    const auto page = [&](int role, const QString& name) { return test::Wanted{application, role, name}; };
    return {
        {page(ATSPI_ROLE_ENTRY, QStringLiteral("Full name")), QStringLiteral("Click “Full name”")},
        typing(QStringLiteral("Full name")),
        {page(ATSPI_ROLE_ENTRY, QStringLiteral("Email address")), QStringLiteral("Click “Email address”")},
        {page(ATSPI_ROLE_ENTRY, QStringLiteral("Team name")), QStringLiteral("Click “Team name”")},
        typing(QStringLiteral("Team name")),
        {page(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Remember me")), QStringLiteral("Check “Remember me”")},
        {page(ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Pro")), QStringLiteral("Choose “Pro”")},
        {page(ATSPI_ROLE_COMBO_BOX, QStringLiteral("Team size")), QStringLiteral("Expand “Team size”")},
        {page(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Large")), QStringLiteral("Choose “Large”")},
        {page(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Sign in")), QStringLiteral("Click “Sign in”")},
        {page(ATSPI_ROLE_LINK, QStringLiteral("Read the terms")), QStringLiteral("Open the link “Read the terms”")},
    };
}

// One capture, started from the capture sheet, of four programs nobody here wrote, one after the
// other: a GTK widget gallery, a zenity form and a web form in Firefox ESR and in Chromium, with real
// clicks and typing. The saved guide must title at least 95% of the actions right, with no step
// wrongly skipped (a skipped step counts as wrong), none doubled, none out of order, and nothing
// typed stored anywhere.
TEST_F(RecordingRealPrograms, ALongCaptureOfRealProgramsTitlesItsStepsAsAUserWould)
{
    if (const QString missing = test::missingProgramsReason(
            {factoryName, QStringLiteral("zenity"), QStringLiteral("firefox-esr"), QStringLiteral("chromium")});
        !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    QTemporaryDir firefoxProfile;
    QTemporaryDir chromiumProfile;
    ASSERT_TRUE(firefoxProfile.isValid() && chromiumProfile.isValid());
    const QString webForm = QStringLiteral("file://") + QStringLiteral(QV_WEB_FORM);
    const auto widget = [](int role, const QString& name) { return test::Wanted{QStringLiteral("widget"), role, name}; };
    const auto form = [](int role, const QString& name) { return test::Wanted{QStringLiteral("zenity"), role, name}; };
    const std::vector<RecordedProgram> programs{
        {QStringLiteral("gtk3-widget-factory"), factoryName, {}, factoryName,
         widget(ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")),
         {
             {widget(ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")), QStringLiteral("Check “checkbutton”"),
              {0.1, 0.5}, true},
             {widget(ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("radiobutton")), QStringLiteral("Choose “radiobutton”"),
              {0.1, 0.5}, true},
             {widget(ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("togglebutton")), QStringLiteral("Check “togglebutton”")},
             {widget(ATSPI_ROLE_COMBO_BOX, QStringLiteral("Left")), QStringLiteral("Expand “Left”")},
             {widget(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Right")), QStringLiteral("Choose “Right”")},
             {widget(ATSPI_ROLE_SPIN_BUTTON, QString()), QStringLiteral("Click the spin button")},
             {widget(ATSPI_ROLE_COMBO_BOX, QStringLiteral("emblem-default-symbolic")), QStringLiteral("Expand “Andrea”")},
             {widget(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Otto")), QStringLiteral("Choose “Otto”")},
             {widget(ATSPI_ROLE_PAGE_TAB, QStringLiteral("page 2")), QStringLiteral("Open “page 2”")},
             {widget(ATSPI_ROLE_TABLE_CELL, QStringLiteral("Andrea")), QStringLiteral("Choose “Andrea”")},
             {widget(ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("Page 3")), QStringLiteral("Choose “Page 3”")},
             {{QStringLiteral("widget"), ATSPI_ROLE_TEXT, QString(), QStringLiteral("Name…")},
              QStringLiteral("Click “Name…”")},
             typing(QStringLiteral("Name…")),
             {widget(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Lock")), QStringLiteral("Click “Lock”")},
         }},
        {QStringLiteral("zenity"), QStringLiteral("zenity"),
         {QStringLiteral("--forms"), QStringLiteral("--title=Account"), QStringLiteral("--text=New account"),
          QStringLiteral("--add-entry=First name"), QStringLiteral("--add-password=Password"),
          QStringLiteral("--add-combo=Plan"), QStringLiteral("--combo-values=Basic|Pro")},
         QStringLiteral("Account"), form(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("OK")),
         {
             {form(ATSPI_ROLE_TEXT, QString()), QStringLiteral("Click “First name”")},
             typing(QStringLiteral("First name")),
             {form(ATSPI_ROLE_PASSWORD_TEXT, QString()), QStringLiteral("Click “Password”")},
             {form(ATSPI_ROLE_COMBO_BOX, QString()), QStringLiteral("Expand “Plan”")},
             {form(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Pro")), QStringLiteral("Choose “Pro”")},
             {form(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("OK")), QStringLiteral("Click “OK”")},
         }},
        {QStringLiteral("Firefox ESR"), QStringLiteral("firefox-esr"), test::firefoxArguments(firefoxProfile.path(), webForm),
         QStringLiteral("Team sign-up — Mozilla Firefox"),
         {QStringLiteral("firefox"), ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Sign in")},
         webFormActions(QStringLiteral("firefox"))},
        {QStringLiteral("Chromium"), QStringLiteral("chromium"), test::chromiumArguments(chromiumProfile.path(), webForm),
         QStringLiteral("Team sign-up - Chromium"),
         {QStringLiteral("chromium"), ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Sign in")},
         webFormActions(QStringLiteral("chromium"))},
    };

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString())); // the whole screen
    std::vector<Made> made;
    // The bounds of the control an action presses, once they stay put: pages slide in and lists
    // unfold before they settle.
    const auto boundsOf = [](const Action& action) -> std::optional<QRectF> {
        if (!action.unchecked)
            return test::locate(action.target);
        for (const test::AccessibleElement& element : test::showingElements(action.target.application, action.target.role)) {
            if (element.name == action.target.name && !element.checked && element.enabled && element.bounds)
                return element.bounds;
        }
        return std::nullopt;
    };
    for (const RecordedProgram& recorded : programs) {
        SCOPED_TRACE(recorded.name.toStdString());
        const test::OutsideApplication app(recorded.program, recorded.arguments);
        std::optional<QRectF> ready;
        ASSERT_TRUE(test::waitUntil([&] { return (ready = test::locate(recorded.ready)).has_value(); }, 120s))
            << recorded.name.toStdString() << " never showed";
        ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(recorded.window, [&]() -> std::optional<QPointF> {
            const std::optional<QRectF> bounds = test::locate(recorded.ready);
            return bounds ? std::optional(bounds->center()) : std::nullopt;
        }));
        for (const Action& action : recorded.actions) {
            SCOPED_TRACE(action.title.toStdString());
            const std::size_t before = stepCount();
            QDateTime began;
            if (action.target.application.isEmpty()) {
                began = QDateTime::currentDateTimeUtc();
                input.type(typed);
            } else {
                std::optional<QRectF> bounds;
                std::optional<QRectF> previous;
                if (!test::waitUntil(
                        [&] {
                            previous = std::exchange(bounds, boundsOf(action));
                            return bounds && bounds == previous;
                        },
                        20s)) {
                    ADD_FAILURE() << "not found on the accessibility bus";
                    made.push_back({recorded.name, &action, {}, {}});
                    continue;
                }
                began = clickAt(QPointF(qRound(bounds->left() + bounds->width() * action.at.x()),
                                        qRound(bounds->top() + bounds->height() * action.at.y())));
            }
            made.push_back({recorded.name, &action, began, {}});
            stepsReach(before + 1, 20s);
        }
    }
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished) << "the capture ends in a finished guide";
    // A step belongs to the action begun last when it was taken: a second step of one action
    // comes before the next action begins, or counts against that one.
    for (const CaptureStep& step : finished->steps) {
        const auto owner = std::find_if(made.rbegin(), made.rend(), [&](const Made& each) {
            return each.began.isValid() && each.began <= step.capturedAt;
        });
        if (owner != made.rend())
            owner->steps.push_back(step.id);
    }
    ASSERT_TRUE(running->endInOrder(120s)) << "the program ends in order";

    // Each action against the guide as saved.
    int right = 0;
    QString report;
    std::vector<QUuid> inActionOrder;
    for (const Made& each : made) {
        inActionOrder.insert(inActionOrder.end(), each.steps.begin(), each.steps.end());
        const auto step = each.steps.size() == 1
            ? std::find_if(finished->steps.begin(), finished->steps.end(),
                           [&](const CaptureStep& candidate) { return candidate.id == each.steps.front(); })
            : finished->steps.end();
        if (step != finished->steps.end() && step->title == each.action->title && !step->isSkipped) {
            ++right;
            continue;
        }
        QStringList got;
        for (const QUuid& id : each.steps) {
            for (const CaptureStep& candidate : finished->steps) {
                if (candidate.id != id)
                    continue;
                QString seen = candidate.title;
                if (candidate.isSkipped && candidate.intelligence)
                    seen += QStringLiteral(" (skipped: %1)").arg(candidate.intelligence->reason.value_or(QString()));
                else if (candidate.isSkipped)
                    seen += QStringLiteral(" (skipped)");
                got.append(seen);
            }
        }
        report += QStringLiteral("\n  %1: expected %2, got %3")
                      .arg(each.program, each.action->title, got.isEmpty() ? QStringLiteral("no step") : got.join(QStringLiteral(" + ")));
    }
    const int actions = int(made.size());
    std::printf("%d of %d actions titled right in the saved guide%s\n", right, actions, qPrintable(report));
    RecordProperty("actions", actions);
    RecordProperty("titled_right", right);
    EXPECT_GE(actions, 40);
    EXPECT_GE(right * 100, actions * 95) << report.toStdString();
    std::vector<QUuid> saved;
    for (const CaptureStep& step : finished->steps)
        saved.push_back(step.id);
    EXPECT_EQ(saved, inActionOrder) << "every step belongs to one action, in the order of the actions";
    EXPECT_EQ(test::filesHoldingTyped(home, typed), QStringList()) << "what was typed is stored nowhere";
}

// How long the program's window thread takes to answer, asked again and again while the test waits:
// the program answers the accessibility bus there, as it serves its capture bar, its menus and its
// hot keys.
class WindowThreadProbe {
public:
    explicit WindowThreadProbe(qint64 processID)
    {
        AtspiAccessible* desktop = atspi_get_desktop(0);
        const gint count = atspi_accessible_get_child_count(desktop, nullptr);
        for (gint i = 0; i < count && !m_application; ++i) {
            AtspiAccessible* application = atspi_accessible_get_child_at_index(desktop, i, nullptr);
            if (application && atspi_accessible_get_process_id(application, nullptr) == guint(processID))
                m_application = application;
            else if (application)
                g_object_unref(application);
        }
        g_object_unref(desktop);
    }
    ~WindowThreadProbe()
    {
        if (m_application)
            g_object_unref(m_application);
    }
    WindowThreadProbe(const WindowThreadProbe&) = delete;
    WindowThreadProbe& operator=(const WindowThreadProbe&) = delete;

    bool isReady() const { return m_application != nullptr; }
    // Waits that long, asking every 50 ms.
    void watch(std::chrono::milliseconds duration)
    {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < duration.count()) {
            QElapsedTimer asked;
            asked.start();
            GError* error = nullptr;
            atspi_accessible_get_child_count(m_application, &error);
            g_clear_error(&error);
            m_longest = std::max(m_longest, std::chrono::milliseconds(asked.elapsed()));
            test::pause(50ms);
        }
    }
    std::chrono::milliseconds longest() const { return m_longest; }

private:
    AtspiAccessible* m_application = nullptr;
    std::chrono::milliseconds m_longest{0};
};

// A window whose table reports a million cells, as a spreadsheet's does: clicks into cells, on its
// Format menu and in the dialog that opens are each a titled step at once, and the hot key ends the
// capture at once. (The search for the password fields a picture shows once asked for every cell,
// one question each, and held the program for minutes.)
TEST_F(RecordingRealPrograms, AWindowWithAMillionCellsIsRecordedWithoutAPause)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const auto sheet = startFixture(QStringLiteral("Budget"), {QStringLiteral("--sheet")});
    ASSERT_TRUE(sheet->isReady());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Budget")));
    const auto cell = [&](const QString& name) -> std::optional<QPointF> {
        const std::optional<QRectF> rect = sheet->rectOf(QStringLiteral("cell:") + name);
        return rect ? std::optional(test::ProgramDriver::centre(*rect)) : std::nullopt;
    };
    const QString application = QStringLiteral("quillora-capture-fixture");
    const auto control = [&](int role, const QString& name) -> std::optional<QPointF> {
        const std::optional<QRectF> bounds = test::locate({application, role, name});
        return bounds ? std::optional(test::ProgramDriver::centre(*bounds)) : std::nullopt;
    };
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(fixtureWindow(QStringLiteral("Budget")),
                                                              [&] { return cell(QStringLiteral("B3")); }));
    struct Click {
        std::function<std::optional<QPointF>()> at;
        QString title;
    };
    const std::vector<Click> clicks{
        {[&] { return cell(QStringLiteral("B3")); }, QStringLiteral("Choose “B3”")},
        {[&] { return cell(QStringLiteral("D7")); }, QStringLiteral("Choose “D7”")},
        {[&] { return control(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Format")); }, QStringLiteral("Choose “Format”")},
        {[&] { return control(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Cells…")); }, QStringLiteral("Choose “Cells…”")},
        {[&] { return control(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Wrap text automatically")); },
         QStringLiteral("Check “Wrap text automatically”")},
        {[&] { return control(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("OK")); }, QStringLiteral("Click “OK”")},
    };
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(clicks[i].title.toStdString());
        std::optional<QPointF> point;
        ASSERT_TRUE(test::waitUntil([&] { return (point = clicks[i].at()).has_value(); }, 20s)) << "never shown";
        clickAt(*point);
        ASSERT_TRUE(stepsReach(i + 1, 20s)) << "no step; there are " << titles(guide().value_or(CaptureSession())).join(u'|').toStdString();
    }
    QElapsedTimer ending;
    ending.start();
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    EXPECT_LT(ending.elapsed(), 10000) << "ms from the hot key to the finished guide";
    QStringList expected;
    for (const Click& click : clicks)
        expected.append(click.title);
    EXPECT_EQ(titles(*finished), expected);
}

// A program that stops answering on the accessibility bus during a capture (here it stops reading its
// connection for 20 s): its clicks are still steps, named after the program, the capture bar answers
// all along, and the hot key ends the capture within a second.
TEST_F(RecordingRealPrograms, AProgramThatStopsAnsweringStillMakesStepsAndTheCaptureEndsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const auto fixture = startFixture(QStringLiteral("Frozen"));
    ASSERT_TRUE(fixture->isReady());
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QStringLiteral("Frozen")));
    const std::optional<QRectF> save = fixture->rectOf(QStringLiteral("saveButton"));
    const std::optional<QRectF> open = fixture->rectOf(QStringLiteral("openButton"));
    const std::optional<QRectF> remember = fixture->rectOf(QStringLiteral("rememberCheckBox"));
    ASSERT_TRUE(save && open && remember);
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(fixtureWindow(QStringLiteral("Frozen")),
                                                              [&] { return std::optional(save->center()); }));
    clickAt(save->center());
    ASSERT_TRUE(stepsReach(1));
    WindowThreadProbe probe(running->processID());
    ASSERT_TRUE(probe.isReady()) << "the program is not on the accessibility bus";

    ASSERT_TRUE(fixture->hang(20s));
    for (const QPointF point : {open->center(), QPointF(remember->left() + 8, remember->center().y())}) {
        input.moveTo(point);
        probe.watch(700ms);
        input.click(point);
        probe.watch(300ms);
    }
    ASSERT_TRUE(test::waitUntil(
        [&] {
            probe.watch(50ms);
            return stepCount() >= 3;
        },
        20s))
        << "no steps for the clicks on the program that stopped answering; there are "
        << titles(guide().value_or(CaptureSession())).join(u'|').toStdString();
    QElapsedTimer ending;
    ending.start();
    test::ProgramDriver::pressCaptureHotKey();
    const bool ended = test::waitUntil(
        [&] {
            const std::optional<CaptureSession> stored = guide();
            return stored && stored->isFinished;
        },
        30s);
    const qint64 endedAfter = ending.elapsed();
    std::printf("the capture ended %lld ms after the hot key; the window thread answered within %lld ms\n",
                endedAfter, qint64(probe.longest().count()));
    ASSERT_TRUE(ended);
    EXPECT_LT(endedAfter, 1000) << "ms from the hot key to the finished guide";
    EXPECT_LT(probe.longest(), 250ms) << "the longest the window thread took to answer";
    const std::optional<CaptureSession> finished = guide();
    ASSERT_TRUE(finished && finished->steps.size() == 3);
    EXPECT_EQ(finished->steps[0].title, QStringLiteral("Click “Save Report”"));
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_FALSE(finished->steps[i].isSkipped);
        EXPECT_TRUE(finished->steps[i].screenshotFile);
        EXPECT_EQ(finished->steps[i].title, QStringLiteral("Click in quillora-capture-fixture"));
    }
}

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

// On a machine whose every core is busy, clicks on check buttons, a radio button, a toggle button
// and tabs of a GTK 3 program are all kept in the guide with their titles: a control's state read
// after the program acted on the click is not taken for the state it had before.
TEST_F(RecordingRealPrograms, OnABusyMachineClicksOnControlsThatChangeAreAllKept)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    test::OutsideApplication factory(factoryName, {});
    const auto widget = [](int role, const QString& name) { return test::Wanted{QStringLiteral("widget"), role, name}; };
    // Of the controls with that name, one not turned on.
    const auto off = [](const test::Wanted& wanted) -> std::optional<QRectF> {
        for (const test::AccessibleElement& element : test::showingElements(wanted.application, wanted.role)) {
            if (element.name == wanted.name && !element.checked && element.enabled && element.bounds)
                return element.bounds;
        }
        return std::nullopt;
    };
    struct Click {
        test::Wanted target;
        QString title;
    };
    const std::vector<Click> clicks{
        {widget(ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")), QStringLiteral("Check “checkbutton”")},
        {widget(ATSPI_ROLE_RADIO_BUTTON, QStringLiteral("radiobutton")), QStringLiteral("Choose “radiobutton”")},
        {widget(ATSPI_ROLE_TOGGLE_BUTTON, QStringLiteral("togglebutton")), QStringLiteral("Check “togglebutton”")},
        {widget(ATSPI_ROLE_PAGE_TAB, QStringLiteral("page 2")), QStringLiteral("Open “page 2”")},
        {widget(ATSPI_ROLE_PAGE_TAB, QStringLiteral("page 3")), QStringLiteral("Open “page 3”")},
    };
    ASSERT_TRUE(test::waitUntil([&] { return off(clicks.front().target).has_value(); }, 60s));
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString()));
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(factoryName, [&]() -> std::optional<QPointF> {
        const std::optional<QRectF> bounds = off(clicks.front().target);
        return bounds ? std::optional(bounds->center()) : std::nullopt;
    }));

    const BusyCores busy(4);
    for (std::size_t i = 0; i < clicks.size(); ++i) {
        SCOPED_TRACE(clicks[i].title.toStdString());
        std::optional<QRectF> bounds;
        ASSERT_TRUE(test::waitUntil([&] { return (bounds = off(clicks[i].target)).has_value(); }, 30s)) << "never shown";
        // Check and radio buttons are pressed on their box, not on their label.
        const bool hasBox = clicks[i].target.role == ATSPI_ROLE_CHECK_BOX || clicks[i].target.role == ATSPI_ROLE_RADIO_BUTTON;
        // A quick hand: it rests only a moment before it presses.
        const QPointF point(qRound(hasBox ? bounds->left() + 8 : bounds->center().x()), qRound(bounds->center().y()));
        input.moveTo(point);
        test::pause(250ms);
        input.click(point);
        ASSERT_TRUE(stepsReach(i + 1, 30s)) << "no step; there are " << titles(guide().value_or(CaptureSession())).join(u'|').toStdString();
    }
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    QStringList expected;
    for (const Click& click : clicks)
        expected.append(click.title);
    QString reasons;
    for (const CaptureStep& step : finished->steps) {
        if (step.isSkipped && step.intelligence)
            reasons += step.intelligence->reason.value_or(QString()) + u'\n';
    }
    EXPECT_EQ(titles(*finished), expected) << reasons.toStdString();
}

} // namespace
} // namespace qv
