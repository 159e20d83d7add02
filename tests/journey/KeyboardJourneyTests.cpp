// The program as keyboard and screen-reader users meet it: the real quillora executable on the
// headless desktop, driven with real keys, read over the accessibility bus and off the screen. The
// desktop's window manager gives the keyboard to the window under the pointer and runs no
// compositing manager, so the pointer is kept away from the program's windows where the keys must
// find their way without it.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "ProgramDriver.h"
#include "RunningProgram.h"
#include "SessionStore.h"
#include "TestEnvironment.h"
#include "QVLocalization.h"
#include "WindowSide.h"
#include "linux/X11WindowSystem.h"

#include <QColor>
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

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <atspi/atspi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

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
    void start(const QJsonObject& settings, const std::function<std::unique_ptr<test::RunningProgram>()>& made = {})
    {
        QJsonObject stored{{QStringLiteral("hasCompletedOnboarding"), true},
                           {QStringLiteral("showsMenuBarItem"), false}};
        for (auto setting = settings.begin(); setting != settings.end(); ++setting)
            stored.insert(setting.key(), setting.value());
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(stored).toJson());
        file.close();
        running = made ? made() : std::make_unique<test::RunningProgram>(home, logFile());
        ASSERT_TRUE(running->isRunning());
        ASSERT_TRUE(driver->waitFor(
            ATSPI_ROLE_PUSH_BUTTON,
            [&](const test::AccessibleElement& element) { return element.name == newCapture && !element.description.isEmpty(); },
            QStringLiteral("the library")));
    }

    QString settingsFile() const { return home + QStringLiteral("/.config/Quillora/app.quillora.mac.json"); }
    QString logFile() const { return folder.filePath(QStringLiteral("quillora.log")); }

    // Whether a window of the program with this title is on the screen now.
    bool showsWindow(const QString& title) const
    {
        const std::vector<WindowInfo> windows = X11WindowSystem::shared().windows();
        return std::any_of(windows.begin(), windows.end(), [&](const WindowInfo& window) {
            return window.processID == running->processID() && window.isOnScreen && window.title == title;
        });
    }

    // A guide of these click steps in the library, stored before the program starts.
    CaptureSession storeGuide(const QString& name, const QStringList& titles) const
    {
        const SessionStore store(driver->sessionsFolder());
        const QDateTime now = QDateTime::currentDateTimeUtc();
        CaptureSession guide{.id = QUuid::createUuid(), .name = name, .createdAt = now, .updatedAt = now, .isFinished = true};
        for (const QString& title : titles)
            guide.steps.push_back(
                CaptureStep{.id = QUuid::createUuid(), .kind = ActionKind::click, .capturedAt = now, .title = title});
        store.create(guide);
        store.save(guide);
        return guide;
    }

    // Opens the editor of the stored guide from its card in the library.
    void openEditor(const CaptureSession& guide)
    {
        const std::optional<test::AccessibleElement> card = driver->waitFor(
            ATSPI_ROLE_LIST_ITEM,
            [&](const test::AccessibleElement& element) { return element.name.startsWith(guide.name + QStringLiteral(", ")); },
            QStringLiteral("the guide's card"));
        ASSERT_TRUE(card);
        input.doubleClick(test::ProgramDriver::centre(*card->bounds));
        ASSERT_TRUE(test::waitUntil([&] { return showsWindow(guide.name); }, 60s)) << "its editor";
    }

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

    // Puts the pointer where no window lies, so that the window manager gives the keyboard to none;
    // on a screen that windows cover whole (an editor on a small one), unless `mustBeFree`, at its
    // bottom left corner, beside any sheet centred over them.
    void movePointerAway(bool mustBeFree = true)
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
        if (mustBeFree)
            FAIL() << "no spot of the screen is free of windows";
        input.moveTo(QPointF(2, height - 2));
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

    // Goes once round a window of the program with Tab, or with Shift+Tab, and then once more, as a
    // keyboard user goes through it: each control the keys reach must show, also one the keys bring
    // into a scrolled body from outside it. The faults, one line each.
    QStringList goRoundTwice(const QString& window, bool backwards)
    {
        QStringList faults;
        const auto same = [](const test::AccessibleElement& a, const test::AccessibleElement& b) {
            return a.role == b.role && a.name == b.name && a.bounds == b.bounds;
        };
        std::optional<test::AccessibleElement> first;
        std::optional<test::AccessibleElement> last;
        int roundsBack = 0;
        for (int press = 0; press < 160 && roundsBack < 2; ++press) {
            if (backwards)
                key(XK_Tab, {XK_Shift_L});
            else
                key(XK_Tab);
            std::optional<test::SeenElement> seen;
            // The focus moves once the key is handled, and its area scrolls in the same turn. A busy
            // accessibility bus may leave a reading without an answer: the last one answered counts.
            static_cast<void>(test::waitUntil([&] {
                std::optional<test::SeenElement> now = test::focusedElementAsSeen(program, window);
                if (now)
                    seen = std::move(now);
                return seen && (!last || !same(seen->element, *last));
            }, 10s));
            if (!seen) {
                faults.append(QStringLiteral("the keys left the window after ") + (last ? last->name : QString()));
                break;
            }
            if (!seen->outOfSightIn.isEmpty())
                faults.append(QStringLiteral("%1 from \"%2\" leaves \"%3\" out of sight in %4")
                                  .arg(backwards ? QStringLiteral("Shift+Tab") : QStringLiteral("Tab"),
                                       last ? last->name : QString(), seen->element.name, seen->outOfSightIn));
            if (!first)
                first = seen->element;
            else if (seen->element.role == first->role && seen->element.name == first->name
                     && seen->element.labelledBy == first->labelledBy)
                ++roundsBack;
            last = seen->element;
        }
        if (roundsBack < 2)
            faults.append(QStringLiteral("the keys never went round ") + window);
        return faults;
    }

    QTemporaryDir folder;
    QString home;
    QString newCapture = QStringLiteral("New Capture"); // the library's button, as its language names it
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

// From the press of Start until the capture runs, the capture hot key calls it off: also in the
// moment after the countdown while the movie starts, held back here as on a busy machine. Nothing
// of the capture is kept, and the windows come back.
TEST_F(KeyboardJourney, TheHotKeyPressedAfterTheCountdownWhileTheMovieStartsCallsTheCaptureOff)
{
    const QString gate = folder.filePath(QStringLiteral("movie-start-gate"));
    QFile held(gate);
    ASSERT_TRUE(held.open(QIODevice::WriteOnly));
    held.close();
    ASSERT_NO_FATAL_FAILURE(start({{QStringLiteral("defaultTarget"), QStringLiteral("fullScreen")}}, [&] {
        return test::RunningProgram::withProbe(home, logFile(), QStringLiteral(QV_MOVIE_START_GATE_PROBE),
                                               QStringLiteral("QV_MOVIE_START_GATE"), gate);
    }));
    const QString countdown = QStringLiteral("Capture starts in");
    test::ProgramDriver::pressCaptureHotKey();
    ASSERT_TRUE(test::waitUntil([&] { return showsWindow(countdown); }, 30s)) << "the countdown never showed";
    // Its last moment is over: the engine is starting the movie.
    ASSERT_TRUE(test::waitUntil([&] { return !showsWindow(countdown); }, 30s));
    ASSERT_TRUE(test::waitUntil([&] { return QDir(driver->sessionsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size() == 1; }, 30s))
        << "the capture's guide is being made";
    test::ProgramDriver::pressCaptureHotKey();
    EXPECT_TRUE(test::waitUntil([&] { return showsWindow(QStringLiteral("Quillora")); }, 30s)) << "the library comes back";
    // The movie may start now; the capture it belonged to was called off.
    ASSERT_TRUE(QFile::remove(gate));
    const bool gone = test::waitUntil(
        [&] { return QDir(driver->sessionsFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty(); }, 60s);
    EXPECT_TRUE(gone) << "the capture called off left its guide";
    // Neither the capture's bar nor the alert of a start that failed: the start was called off.
    const QString failed = QVLocalization::table(QStringLiteral("en"))->value(QStringLiteral("capture.start.failed"));
    EXPECT_FALSE(test::waitUntil(
        [&] { return showsWindow(QStringLiteral("Capture controls")) || showsWindow(failed); }, 5s))
        << "the capture runs, or its start failed";
    EXPECT_TRUE(running->endInOrder(30s));
}

// Refresh lists the windows again, and the list stays as high as its rows.
TEST_F(KeyboardJourney, RefreshInTheCaptureSheetKeepsTheWindowRowsInView)
{
    if (const QString missing = test::missingProgramsReason({factoryName}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(startFactory());
    ASSERT_NO_FATAL_FAILURE(start({{QStringLiteral("defaultTarget"), QStringLiteral("activeWindow")}}));
    ASSERT_NO_FATAL_FAILURE(movePointerAway());
    ASSERT_TRUE(waitForFocus()) << "the library never had the keyboard";
    key(XK_n, {XK_Control_L});
    const auto factoryRow = [](const test::SeenElement& row) {
        return row.element.name.startsWith(QStringLiteral("Gtk3-widget-factory"));
    };
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        if (refresh > 0) {
            ASSERT_NO_FATAL_FAILURE(driver->press(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Refresh the window list")));
        }
        std::vector<test::SeenElement> rows;
        const bool shown = test::waitUntil([&] {
            rows = test::showingElementsAsSeen(program, ATSPI_ROLE_RADIO_BUTTON);
            return std::any_of(rows.begin(), rows.end(),
                               [&](const test::SeenElement& row) { return factoryRow(row) && row.outOfSightIn.isEmpty(); });
        }, 20s);
        for (const test::SeenElement& row : rows) {
            if (factoryRow(row)) {
                EXPECT_TRUE(shown) << row.element.name.toStdString() << " lies out of sight in "
                                   << row.outOfSightIn.toStdString();
            }
        }
    }
    EXPECT_TRUE(running->endInOrder(30s));
}

// A screen reader that listens hears the new names of the step list's rows: the title typed into the
// inspector, and the places of a step dragged to the top and of the steps it passed.
TEST_F(KeyboardJourney, AScreenReaderHearsTheNewTitleOfARenamedAndOfAMovedStep)
{
    atspi_init();
    struct Heard {
        std::vector<std::pair<int, QString>> names; // (role, name) of the elements whose names changed
        static void hear(AtspiEvent* event, void* heard)
        {
            if (event->source) {
                gchar* name = atspi_accessible_get_name(event->source, nullptr);
                static_cast<Heard*>(heard)->names.emplace_back(int(atspi_accessible_get_role(event->source, nullptr)),
                                                               QString::fromUtf8(name));
                g_free(name);
            }
            g_boxed_free(ATSPI_TYPE_EVENT, event);
        }
        bool has(const QString& name)
        {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            return std::any_of(names.begin(), names.end(), [&](const auto& heard) {
                return heard.first == ATSPI_ROLE_LIST_ITEM && heard.second == name;
            });
        }
    } heard;
    AtspiEventListener* listener = atspi_event_listener_new(&Heard::hear, &heard, nullptr);
    ASSERT_TRUE(atspi_event_listener_register(listener, "object:property-change:accessible-name", nullptr));
    const auto stopListening = qScopeGuard([&] {
        atspi_event_listener_deregister(listener, "object:property-change:accessible-name", nullptr);
        g_object_unref(listener);
    });

    const CaptureSession guide = storeGuide(QStringLiteral("Reader guide"),
                                            {QStringLiteral("Open the report"), QStringLiteral("Save the report"),
                                             QStringLiteral("Close the window")});
    ASSERT_NO_FATAL_FAILURE(start({}));
    ASSERT_NO_FATAL_FAILURE(openEditor(guide));
    const auto row = [&](const QString& name) {
        return driver->waitFor(ATSPI_ROLE_LIST_ITEM, name);
    };

    // Step 2 renamed in the inspector.
    const std::optional<test::AccessibleElement> second = row(QStringLiteral("2, Save the report"));
    ASSERT_TRUE(second);
    input.click(test::ProgramDriver::centre(*second->bounds));
    const std::optional<test::AccessibleElement> title = driver->waitFor(
        ATSPI_ROLE_TEXT, [](const test::AccessibleElement& field) { return field.name == QStringLiteral("Title"); },
        QStringLiteral("the step's title field"));
    ASSERT_TRUE(title);
    input.click(test::ProgramDriver::centre(*title->bounds));
    key(XK_a, {XK_Control_L});
    test::ProgramDriver::type(QStringLiteral("Export the report as PDF"));
    EXPECT_TRUE(test::waitUntil([&] { return heard.has(QStringLiteral("2, Export the report as PDF")); }, 20s))
        << "the renamed step's row was never heard";

    // Step 3 dragged to the top: the first place now reads as it.
    const std::optional<test::AccessibleElement> first = row(QStringLiteral("1, Open the report"));
    const std::optional<test::AccessibleElement> third = row(QStringLiteral("3, Close the window"));
    ASSERT_TRUE(first && third);
    input.drag(test::ProgramDriver::centre(*third->bounds), QPointF(first->bounds->center().x(), first->bounds->top() + 3));
    EXPECT_TRUE(test::waitUntil([&] { return heard.has(QStringLiteral("1, Close the window")); }, 20s))
        << "the moved step's row was never heard";
    EXPECT_TRUE(test::waitUntil([&] { return heard.has(QStringLiteral("2, Open the report")); }, 20s))
        << "the step it passed";
    EXPECT_TRUE(running->endInOrder(30s));
}

// The window side of the next test, in a headless desktop of 800 × 600 points of its own, in
// Japanese (whose texts are among the longest): the library, the capture sheet, every section of the
// settings and the export sheet are gone round with Tab (and the sheets with Shift+Tab).
TEST_F(KeyboardJourney, DISABLED_OnASmallScreenTheKeysBringEachControlIntoView)
{
    const std::optional<QHash<QString, QString>> japanese = QVLocalization::table(QStringLiteral("ja"));
    ASSERT_TRUE(japanese);
    const auto text = [&](const QString& key) { return japanese->value(key); };
    QStringList titles;
    for (int step = 1; step <= 12; ++step)
        titles.append(QStringLiteral("Step %1").arg(step));
    const CaptureSession guide = storeGuide(QStringLiteral("Small screen guide"), titles);
    newCapture = text(QStringLiteral("library.newCapture"));
    ASSERT_NO_FATAL_FAILURE(start({{QStringLiteral("applicationLanguage"), QStringLiteral("ja")},
                                   {QStringLiteral("AppleLanguages"), QJsonArray{QStringLiteral("ja")}},
                                   {QStringLiteral("defaultTarget"), QStringLiteral("activeWindow")}}));
    ASSERT_NO_FATAL_FAILURE(movePointerAway());
    ASSERT_TRUE(waitForFocus()) << "the library never had the keyboard";
    const auto none = [](const QStringList& faults) {
        return faults.isEmpty() ? ::testing::AssertionSuccess()
                                : ::testing::AssertionFailure() << faults.join(u'\n').toStdString();
    };
    EXPECT_TRUE(none(goRoundTwice(QStringLiteral("Quillora"), false))) << "the library";

    const QString captureSheet = text(QStringLiteral("captureSheet.title"));
    key(XK_n, {XK_Control_L});
    ASSERT_TRUE(test::waitUntil([&] { return showsWindow(captureSheet); }, 30s)) << "the capture sheet";
    ASSERT_TRUE(waitForFocus());
    for (const bool backwards : {false, true})
        EXPECT_TRUE(none(goRoundTwice(captureSheet, backwards))) << "the capture sheet";
    key(XK_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !showsWindow(captureSheet); }, 30s));
    ASSERT_TRUE(waitForFocus());

    const QString settings = text(QStringLiteral("settings.sidebar.title"));
    key(XK_comma, {XK_Control_L});
    ASSERT_TRUE(test::waitUntil([&] { return showsWindow(settings); }, 30s)) << "the settings";
    for (const char* section : {"capture", "intelligence", "privacy", "storage", "branding", "integration", "general"}) {
        ASSERT_NO_FATAL_FAILURE(
            driver->press(ATSPI_ROLE_PUSH_BUTTON, text(QStringLiteral("settings.tab.") + QLatin1String(section))));
        ASSERT_NO_FATAL_FAILURE(movePointerAway());
        EXPECT_TRUE(none(goRoundTwice(settings, false))) << section;
    }
    ASSERT_TRUE(running->closeWindow(settings));

    ASSERT_NO_FATAL_FAILURE(openEditor(guide));
    movePointerAway(false);
    ASSERT_TRUE(waitForFocus());
    const QString exportSheet = text(QStringLiteral("exportSheet.title"));
    key(XK_e, {XK_Control_L});
    ASSERT_TRUE(driver->waitFor(ATSPI_ROLE_DIALOG, exportSheet)) << "the export sheet";
    for (const bool backwards : {false, true})
        EXPECT_TRUE(none(goRoundTwice(exportSheet, backwards))) << "the export sheet";
    key(XK_Escape);
    EXPECT_TRUE(running->endInOrder(30s));
}

TEST(SmallScreenKeyboardJourney, TheKeysBringEachControlOfTheScrolledSheetsAndPanesIntoView)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        GTEST_SKIP() << "needs the headless desktop (scripts/headless-desktop.sh): no DISPLAY";
    EXPECT_TRUE(test::runWindowSide(QStringLiteral("KeyboardJourney.DISABLED_OnASmallScreen*"), QStringLiteral("800x600"),
                                    std::chrono::minutes(12)));
}

} // namespace
} // namespace qv
