// The program as keyboard and screen-reader users meet it: the real quillora executable on the
// headless desktop, driven with real keys, read over the accessibility bus and off the screen. The
// desktop's window manager gives the keyboard to the window under the pointer and runs no
// compositing manager, so the pointer is kept away from the program's windows where the keys must
// find their way without it.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "ProgramDriver.h"
#include "RunningProgram.h"
#include "TestEnvironment.h"
#include "linux/X11WindowSystem.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <atspi/atspi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qv {
namespace {

using namespace std::chrono_literals;

const QString program = QStringLiteral("quillora");
const QString factoryName = QStringLiteral("gtk3-widget-factory");

class KeyboardJourney : public ::testing::Test {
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

    // Starts the program where its first-run wizard was finished, with these settings besides, and
    // waits for the library.
    void start(const QJsonObject& settings)
    {
        QJsonObject stored{{QStringLiteral("hasCompletedOnboarding"), true},
                           {QStringLiteral("showsMenuBarItem"), false}};
        for (auto setting = settings.begin(); setting != settings.end(); ++setting)
            stored.insert(setting.key(), setting.value());
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(stored).toJson());
        file.close();
        running = std::make_unique<test::RunningProgram>(home, folder.filePath(QStringLiteral("quillora.log")));
        ASSERT_TRUE(running->isRunning());
        ASSERT_TRUE(driver->waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [](const test::AccessibleElement& element) {
                return element.name == QStringLiteral("New Capture") && !element.description.isEmpty();
            },
            QStringLiteral("the library")));
    }

    QString settingsFile() const { return home + QStringLiteral("/.config/Quillora/app.quillora.mac.json"); }

    QJsonObject storedSettings() const
    {
        QFile file(settingsFile());
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }

    // Starts gtk3-widget-factory, a window for the capture sheet to offer; waits until it shows.
    void startFactory()
    {
        ASSERT_TRUE(factory.start(factoryName, {}, QProcessEnvironment::systemEnvironment()))
            << factory.failure().toStdString();
        ASSERT_TRUE(test::waitUntil(
            [] { return test::accessibleBounds(factoryName, ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton")).has_value(); },
            test::ProgramDriver::shownTimeout));
    }

    // Puts the pointer where no window lies, so that the window manager gives the keyboard to none.
    void movePointerAway()
    {
        QProcess geometry;
        geometry.start(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")});
        ASSERT_TRUE(geometry.waitForFinished(10000));
        const QStringList size = QString::fromUtf8(geometry.readAllStandardOutput()).trimmed().split(u' ');
        ASSERT_EQ(size.size(), 2);
        const double width = size[0].toDouble();
        const double height = size[1].toDouble();
        const X11WindowSystem& windows = X11WindowSystem::shared();
        for (const QPointF point : {QPointF(width - 2, height - 2), QPointF(2, height - 2), QPointF(width - 2, 2),
                                    QPointF(2, 2), QPointF(width / 2, height - 2)}) {
            if (!windows.windowAt(point)) {
                input.moveTo(point);
                return;
            }
        }
        FAIL() << "no spot of the screen is free of windows";
    }

    // Presses a key with modifiers, as a person does.
    void key(unsigned long keysym, std::initializer_list<unsigned long> modifiers = {}) { input.tap(keysym, modifiers); }

    // Waits until a control of the program has the keyboard focus and keeps it a moment, as long as a
    // person takes to go on: the window beneath a closed sheet or alert took the keyboard back.
    std::optional<test::AccessibleElement> waitForFocus(std::chrono::milliseconds timeout = 15s)
    {
        std::optional<test::AccessibleElement> focused;
        std::optional<QElapsedTimer> held;
        static_cast<void>(test::waitUntil(
            [&] {
                focused = test::focusedElement(program);
                if (!focused)
                    held.reset();
                else if (!held)
                    held.emplace().start();
                return held && held->elapsed() >= 800;
            },
            timeout));
        return held && held->elapsed() >= 800 ? focused : std::nullopt;
    }

    // Where a window of the program draws itself, once it shows and stays put.
    std::optional<QRect> ourWindow(const std::function<bool(const WindowInfo&)>& matches, std::chrono::milliseconds timeout = 20s)
    {
        const X11WindowSystem& windows = X11WindowSystem::shared();
        std::optional<QRect> shown;
        std::optional<QRect> previous;
        const bool settled = test::waitUntil(
            [&] {
                shown.reset();
                for (const WindowInfo& window : windows.windows()) {
                    if (window.processID == running->processID() && window.isOnScreen && matches(window)) {
                        if (const std::optional<QRectF> area = windows.contentArea(window.id))
                            shown = area->toRect();
                        break;
                    }
                }
                return shown && std::exchange(previous, shown) == shown;
            },
            timeout);
        return settled ? shown : std::nullopt;
    }

    std::optional<QRect> ourWindow(const QString& title, std::chrono::milliseconds timeout = 20s)
    {
        return ourWindow([&](const WindowInfo& window) { return window.title == title; }, timeout);
    }

    // Presses Tab until the focused control is the one looked for, as a keyboard user goes through a
    // window; false when it goes round the window without meeting it.
    bool tabUntil(const std::function<bool(const test::AccessibleElement&)>& wanted)
    {
        for (int presses = 0; presses < 60; ++presses) {
            key(XK_Tab);
            std::optional<test::AccessibleElement> focused;
            // The focus moves once the key is handled.
            static_cast<void>(test::waitUntil([&] {
                focused = test::focusedElement(program);
                return focused && wanted(*focused);
            }, 1s));
            if (focused && wanted(*focused))
                return true;
        }
        return false;
    }

    // Waits for the combo box that the row titled `title` labels.
    std::optional<test::AccessibleElement> dropDown(const QString& title)
    {
        return driver->waitFor(
            ATSPI_ROLE_COMBO_BOX,
            [&](const test::AccessibleElement& element) { return element.labelledBy.contains(title); },
            QStringLiteral("the drop-down labelled ") + title);
    }

    // The Settings window, opened from the keyboard with Ctrl+, where the keys go now. (Looked for
    // among the windows: the whole tree of an open editor takes long to read.)
    bool settingsOpenFromTheKeyboard()
    {
        key(XK_comma, {XK_Control_L});
        return ourWindow(QStringLiteral("Settings")).has_value();
    }

    QTemporaryDir folder;
    QString home;
    test::SyntheticInput input;
    std::optional<test::ProgramDriver> driver;
    std::unique_ptr<test::RunningProgram> running;
    test::ServiceProcess factory;
};

TEST_F(KeyboardJourney, SheetsAndAlertsGiveTheKeysBackDropDownsSayWhatTheySetAndNoAlertRestartsByDefault)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(startFactory());
    ASSERT_NO_FATAL_FAILURE(start({{QStringLiteral("defaultTarget"), QStringLiteral("activeWindow")}}));
    ASSERT_NO_FATAL_FAILURE(movePointerAway());
    ASSERT_TRUE(waitForFocus()) << "the library never had the keyboard";

    // The capture sheet, from the keyboard. Its countdown says what it sets; its window list which
    // window is chosen.
    key(XK_n, {XK_Control_L});
    // (Each fault is told apart: the walk goes on past it.)
    const std::optional<test::AccessibleElement> countdown = dropDown(QStringLiteral("Countdown"));
    EXPECT_TRUE(countdown);
    if (countdown) {
        EXPECT_EQ(countdown->name, QStringLiteral("3 seconds")) << "its value";
    }
    EXPECT_TRUE(driver->waitFor(
        ATSPI_ROLE_RADIO_BUTTON,
        [](const test::AccessibleElement& element) { return element.name.startsWith(QStringLiteral("Gtk3-widget-factory")); },
        QStringLiteral("the factory's window")));
    const auto rows = [] {
        std::vector<test::AccessibleElement> windows;
        for (const test::AccessibleElement& element : test::showingElements(program, ATSPI_ROLE_RADIO_BUTTON)) {
            if (element.name.contains(QStringLiteral(", ")))
                windows.push_back(element);
        }
        return windows;
    };
    EXPECT_TRUE(test::waitUntil([&] {
        const std::vector<test::AccessibleElement> listed = rows();
        return !listed.empty() && std::count_if(listed.begin(), listed.end(), [](const auto& row) { return row.checked; }) == 1;
    })) << "one window of the list is said to be chosen";

    // Escape closes it; with the pointer away the library has the keys again, and its shortcut works.
    ASSERT_NO_FATAL_FAILURE(movePointerAway());
    key(XK_Escape);
    ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_COMBO_BOX, QStringLiteral("3 seconds")));
    const std::optional<test::AccessibleElement> back = waitForFocus();
    ASSERT_TRUE(back) << "no window has the keyboard after the sheet";
    ASSERT_TRUE(settingsOpenFromTheKeyboard()) << "Ctrl+, went nowhere";

    // Every drop-down of the settings says what it sets.
    for (const auto& [section, titles] :
         {std::pair{QStringLiteral("Capture"), QStringList{QStringLiteral("Capture mode"), QStringLiteral("Capture target")}},
          std::pair{QStringLiteral("Branding & Layout"),
                    QStringList{QStringLiteral("Layout"), QStringLiteral("Paper"), QStringLiteral("Steps per page")}},
          std::pair{QStringLiteral("General"), QStringList{QStringLiteral("Interface language")}}}) {
        ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, section));
        for (const QString& title : titles)
            EXPECT_TRUE(dropDown(title)) << section.toStdString();
    }

    // A screen reader's user hears the languages with the arrows: nothing is chosen, nothing asks.
    const std::optional<test::AccessibleElement> language = dropDown(QStringLiteral("Interface language"));
    ASSERT_TRUE(language);
    ASSERT_NO_FATAL_FAILURE(movePointerAway());
    ASSERT_TRUE(tabUntil([&](const test::AccessibleElement& focused) {
        return focused.role == ATSPI_ROLE_COMBO_BOX && focused.labelledBy.contains(QStringLiteral("Interface language"));
    })) << "Tab never reached the language";
    const auto shows = [&](const QString& value) {
        return test::waitUntil([&] {
            const std::optional<test::AccessibleElement> focused = test::focusedElement(program);
            return focused && focused->role == ATSPI_ROLE_COMBO_BOX && focused->name == value;
        });
    };
    key(XK_Down);
    ASSERT_TRUE(shows(QStringLiteral("简体中文")));
    key(XK_Down);
    ASSERT_TRUE(shows(QStringLiteral("English")));
    const QString restartTitle = QStringLiteral("Restart Quillora?");
    EXPECT_FALSE(driver->isShowing(ATSPI_ROLE_LABEL, restartTitle)) << "an arrow asked for a restart";
    EXPECT_NE(storedSettings().value(QStringLiteral("applicationLanguage")).toString(), QStringLiteral("en"));

    // Leaving the drop-down picks the language; the prompt's Return answers Later.
    key(XK_Tab);
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_LABEL, restartTitle));
    EXPECT_TRUE(test::waitUntil([&] { return storedSettings().value(QStringLiteral("applicationLanguage")).toString() == QStringLiteral("en"); }));
    const std::optional<test::AccessibleElement> onAlert = waitForFocus();
    ASSERT_TRUE(onAlert);
    EXPECT_EQ(onAlert->name, QStringLiteral("Later"));
    const qint64 processID = running->processID();
    key(XK_Return);
    ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_LABEL, restartTitle));
    ASSERT_TRUE(running->isRunning()) << "it restarted";
    EXPECT_EQ(running->processID(), processID);
    // The settings have the keys again, at the control that had them.
    const std::optional<test::AccessibleElement> afterAlert = waitForFocus();
    ASSERT_TRUE(afterAlert) << "no window has the keyboard after the alert";
    EXPECT_NE(afterAlert->name, QStringLiteral("Later"));
    EXPECT_TRUE(running->endInOrder(30s));
}

// Whether a window drawn at `bounds` shows square corners on its own colour: each corner pixel is
// about the colour of the middle of its edge (where an outline meets itself the very corner may be a
// little lighter); a rounded shape without a compositing manager shows black corners. Waits for it,
// since the window may still be painting.
::testing::AssertionResult hasSquareCorners(const QRect& area)
{
    const auto close = [](QColor a, QColor b) {
        constexpr int tolerance = 20;
        return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
               && std::abs(a.blue() - b.blue()) <= tolerance;
    };
    // Read from the X server itself: the program's own capture layer would paint its windows over.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const auto shownAt = [&](QPoint point) {
        xcb_get_image_reply_t* reply = xcb_get_image_reply(
            connection,
            xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(point.x()), int16_t(point.y()), 1, 1, ~0u),
            nullptr);
        const uint8_t* bytes = reply && xcb_get_image_data_length(reply) >= 4 ? xcb_get_image_data(reply) : nullptr;
        const QColor pixel = bytes ? QColor(bytes[2], bytes[1], bytes[0]) : QColor();
        std::free(reply);
        return pixel;
    };
    const int right = area.right();
    const int bottom = area.bottom();
    const int middle = area.center().x();
    const std::pair<QPoint, QPoint> corners[] = {{area.topLeft(), QPoint(middle, area.top())},
                                                 {area.topRight(), QPoint(middle, area.top())},
                                                 {area.bottomLeft(), QPoint(middle, bottom)},
                                                 {QPoint(right, bottom), QPoint(middle, bottom)}};
    QString last;
    const bool square = test::waitUntil([&] {
        for (const auto& [corner, edge] : corners) {
            const QColor atCorner = shownAt(corner);
            const QColor atEdge = shownAt(edge);
            if (!close(atCorner, atEdge)) {
                last = QStringLiteral("%1,%2 is %3, its edge %4").arg(corner.x()).arg(corner.y()).arg(atCorner.name(), atEdge.name());
                return false;
            }
        }
        return true;
    });
    xcb_disconnect(connection);
    return square ? ::testing::AssertionSuccess()
                  : ::testing::AssertionFailure() << last.toStdString() << " in " << area.x() << "," << area.y() << " "
                                                  << area.width() << "×" << area.height();
}

TEST_F(KeyboardJourney, WithoutACompositorPanelsAreSquareAndThePlaybackWindowGivesTheKeysBackToTheEditor)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start({{QStringLiteral("defaultTarget"), QStringLiteral("fullScreen")},
                                   {QStringLiteral("opensEditorAfterCapture"), true}}));
    ASSERT_NO_FATAL_FAILURE(movePointerAway());
    ASSERT_TRUE(waitForFocus()) << "the library never had the keyboard";

    // The About window, from the program's menu.
    key(XK_q, {XK_Alt_L});
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_MENU_ITEM, QStringLiteral("About Quillora")));
    key(XK_Return);
    const std::optional<QRect> about = ourWindow(QStringLiteral("About Quillora"));
    ASSERT_TRUE(about);
    EXPECT_TRUE(hasSquareCorners(*about)) << "the About window";
    key(XK_Escape);
    ASSERT_TRUE(driver->waitUntilGone(ATSPI_ROLE_FRAME, QStringLiteral("About Quillora")));

    // A capture of the whole screen: the countdown, then the capture bar.
    ASSERT_TRUE(waitForFocus()) << "the library has the keyboard again";
    key(XK_n, {XK_Control_L});
    ASSERT_TRUE(dropDown(QStringLiteral("Countdown")));
    // The longest countdown, time enough to look at it; Return starts.
    ASSERT_TRUE(tabUntil([](const test::AccessibleElement& focused) {
        return focused.role == ATSPI_ROLE_COMBO_BOX && focused.labelledBy.contains(QStringLiteral("Countdown"));
    }));
    key(XK_End);
    ASSERT_TRUE(test::waitUntil([] {
        const std::optional<test::AccessibleElement> focused = test::focusedElement(program);
        return focused && focused->name == QStringLiteral("10 seconds");
    }));
    key(XK_Return);
    const std::optional<QRect> countdown = ourWindow(QStringLiteral("Capture starts in"));
    ASSERT_TRUE(countdown) << "the countdown never showed";
    EXPECT_TRUE(hasSquareCorners(*countdown)) << "the countdown";
    const std::optional<QRect> bar = ourWindow(QStringLiteral("Capture controls"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(hasSquareCorners(*bar)) << "the capture bar";

    // One step in the factory, started now (a window of another program may come in front of the
    // panels when the window manager lets it), then the capture's end opens the editor.
    ASSERT_NO_FATAL_FAILURE(startFactory());
    const std::optional<QRectF> checkBox = test::accessibleBounds(factoryName, ATSPI_ROLE_CHECK_BOX, QStringLiteral("checkbutton"));
    ASSERT_TRUE(checkBox);
    input.click(test::ProgramDriver::centre(*checkBox));
    ASSERT_TRUE(test::waitUntil([&] {
        const std::vector<CaptureSession> guides = driver->storedGuides();
        return guides.size() == 1 && !guides.front().steps.empty();
    }, 30s)) << "the click never became a step";
    test::ProgramDriver::pressCaptureHotKey();
    // The editor opens as large as the screen; smaller, it leaves room for the pointer beside it.
    const std::optional<test::AccessibleElement> fullRecording = driver->waitFor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Full recording"));
    ASSERT_TRUE(fullRecording);
    for (const WindowInfo& window : X11WindowSystem::shared().windows()) {
        if (window.processID == running->processID() && window.frame.contains(*fullRecording->bounds)) {
            const QString id = QString::number(window.id);
            test::ProgramDriver::xdotool({QStringLiteral("windowsize"), id, QStringLiteral("1000"), QStringLiteral("700"),
                                          QStringLiteral("windowmove"), id, QStringLiteral("0"), QStringLiteral("0")});
        }
    }
    ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Full recording")));
    const QString playback = QStringLiteral("Screen Recording");
    ASSERT_TRUE(ourWindow(playback));

    // Escape closes the playback window; with the pointer away the editor has the keys again.
    ASSERT_NO_FATAL_FAILURE(movePointerAway());
    key(XK_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !ourWindow(playback, 500ms); }, 20s));
    ASSERT_TRUE(waitForFocus()) << "no window has the keyboard after the playback window";
    EXPECT_TRUE(settingsOpenFromTheKeyboard()) << "Ctrl+, went nowhere";
}

} // namespace
} // namespace qv
