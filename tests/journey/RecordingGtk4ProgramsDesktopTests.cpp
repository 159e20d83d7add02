// GNOME's own programs, built on GTK 4, recorded by the real quillora executable with real input.
// GTK 4 tells where a control lies relative to its window's content, tells where a popover's
// controls lie as if the popover sat on the control that opened it (it is drawn in a popup window of
// its own), names a control without a name after its type and a labelled one after its label twice.
// Each click makes one step, titled with the words the person saw, whose picture shows the control
// as it was when it was pressed.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "JourneyChecks.h"
#include "PendingEnrichments.h"
#include "RecordingRealPrograms.h"
#include "SessionStore.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>

namespace qv {
namespace {

using namespace std::chrono_literals;

// Typed into the text editor.
const QString typed = QStringLiteral("kwyjibo");

// What the screen shows in `area` now, as another program sees it.
QImage shownOnScreen(QRect area)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection,
        xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr);
    QImage picture;
    if (reply && xcb_get_image_data_length(reply) >= area.width() * area.height() * 4)
        picture = QImage(xcb_get_image_data(reply), area.width(), area.height(), QImage::Format_RGB32).copy();
    std::free(reply);
    xcb_disconnect(connection);
    return picture;
}

// The share of the pixels of two pictures of one size that clearly differ: the words of a control
// against what lies beneath it when it is gone, not a button's shade while it is pressed.
double differingShare(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return 1;
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64
                || std::abs(qBlue(p) - qBlue(q)) > 64)
                ++differing;
        }
    }
    return double(differing) / (a.width() * a.height());
}

// One click of a capture, and the title its step must have.
struct Click {
    test::Wanted target;
    QString title;
};

// How long a control stays where it shows before the hand moves to it.
constexpr std::chrono::milliseconds stillBeforePress = 1s;

// What a click found on the screen: where the control showed and what it looked like as the hand
// arrived and just before the press (its tool tip may have come up in between, and goes at the press).
struct Pressed {
    Click click;
    QRect bounds;
    std::vector<QImage> looks;
};

const QString textEditor = QStringLiteral("gnome-text-editor");

test::Wanted inTextEditor(int role, const QString& name, const QString& window = {})
{
    return {textEditor, role, name, {}, window};
}

class RecordingGtk4Programs : public RecordingRealPrograms {
protected:
    // Starts a GNOME program and waits until `ready` shows; a window the window manager let go of
    // as it was shown again at once is handed to it anew, so that it takes the focus when clicked.
    std::unique_ptr<test::OutsideApplication> startProgram(const QString& program, const test::Wanted& ready)
    {
        return startProgram(program, [&] { return test::findGtk4(ready).has_value(); });
    }

    // The same, waiting until `shown` holds, with these variables added to its environment.
    std::unique_ptr<test::OutsideApplication> startProgram(const QString& program, const std::function<bool()>& shown,
                                                           const QProcessEnvironment& extra = {})
    {
        // What lies beyond the screen's edge is in no picture and takes no click.
        input.moveTo(test::screenMiddle());
        // With a fresh account's documents and settings: a document an earlier test left is not
        // opened again. (The caches stay: fonts read anew would keep the program busy.)
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_STATE_HOME"})
            environment.insert(QString::fromLatin1(name), folder.filePath(program + u'/' + QString::fromLatin1(name)));
        environment.insert(extra);
        auto app = std::make_unique<test::OutsideApplication>(program, QStringList{}, environment);
        EXPECT_TRUE(test::waitUntil(shown, 120s)) << program.toStdString() << " never showed";
        // Managed for a second on end. A window is handed over again only every few seconds: hiding
        // and showing it at once is what makes the window manager let go of it, and a busy manager
        // takes a while to take it.
        std::optional<QElapsedTimer> managedSince;
        std::map<quint32, QElapsedTimer> handedOver;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                bool allManaged = true;
                bool shown = false;
                for (const X11WindowSystem::Surface& surface : X11WindowSystem::shared().surfaces(app->processID())) {
                    if (surface.isPopup)
                        continue;
                    shown = true;
                    const bool managed = std::ranges::any_of(X11WindowSystem::shared().windows(), [&](const WindowInfo& window) {
                        return window.id == surface.id;
                    });
                    if (managed)
                        continue;
                    allManaged = false;
                    auto [last, first] = handedOver.try_emplace(surface.id);
                    if (!first && last->second.elapsed() < 3000)
                        continue;
                    for (const QString& step : {QStringLiteral("windowunmap"), QStringLiteral("windowmap")}) {
                        QProcess xdotool;
                        xdotool.start(QStringLiteral("xdotool"), {step, QStringLiteral("--sync"), QString::number(surface.id)});
                        if (!xdotool.waitForFinished(5000)) {
                            xdotool.kill();
                            xdotool.waitForFinished();
                        }
                    }
                    last->second.start();
                }
                if (!allManaged || !shown)
                    managedSince.reset();
                else if (!managedSince)
                    managedSince.emplace().start();
                return managedSince && managedSince->elapsed() >= 1000;
            },
            120s))
            << "the window manager never kept " << program.toStdString() << "'s window";
        return app;
    }

    // Presses each control as a person does, once it has stayed where it shows for a while (a
    // window that opens slides in, and its program is busy drawing it): the hand arrives, rests a
    // moment and presses. Waits for the step.
    void press(const std::vector<Click>& clicks)
    {
        for (const Click& click : clicks) {
            SCOPED_TRACE(click.title.toStdString());
            std::optional<test::AccessibleElement> found;
            std::optional<QRectF> previous;
            QElapsedTimer still;
            ASSERT_TRUE(test::waitUntil(
                [&] {
                    found = test::findGtk4(click.target);
                    const std::optional<QRectF> bounds = found ? found->bounds : std::nullopt;
                    if (!bounds || std::exchange(previous, bounds) != bounds)
                        still.start();
                    return bounds && still.elapsed() >= stillBeforePress.count();
                },
                20s))
                << "not found on the accessibility bus";
            const QRect bounds = found->bounds->toRect();
            const std::size_t before = stepCount();
            const QPointF centre(bounds.center());
            input.moveTo(centre);
            test::pause(100ms);
            QImage arrived = shownOnScreen(bounds);
            // Shorter than a hover that makes a step of its own.
            test::pause(900ms);
            pressed.push_back({click, bounds, {std::move(arrived), shownOnScreen(bounds)}});
            input.click(centre);
            EXPECT_TRUE(stepsReach(before + 1, 20s)) << "the click made no step";
        }
    }

    // The steps of the clicks against the clicks: one step each, titled as expected, kept, its
    // control within the picture and looking there as it did when it was pressed. Typing and keys
    // make steps of their own.
    void expectStepsOfTheClicks(const CaptureSession& finished)
    {
        std::vector<CaptureStep> clicked;
        std::ranges::copy_if(finished.steps, std::back_inserter(clicked), [](const CaptureStep& step) {
            return step.kind != ActionKind::typing && step.kind != ActionKind::shortcut;
        });
        ASSERT_EQ(clicked.size(), pressed.size()) << titles(finished).join(u'\n').toStdString();
        const SessionStore store(driver->sessionsFolder());
        for (std::size_t i = 0; i < pressed.size(); ++i) {
            const CaptureStep& step = clicked[i];
            SCOPED_TRACE(pressed[i].click.title.toStdString());
            const Click& click = pressed[i].click;
            EXPECT_EQ(step.title, click.title);
            EXPECT_FALSE(step.isSkipped) << (step.intelligence ? step.intelligence->reason.value_or(QString()) : QString()).toStdString();
            ASSERT_TRUE(step.target.elementFrame);
            EXPECT_TRUE(step.target.elementFrame->contains(QRectF(pressed[i].bounds).center()))
                << "the step's control is where the click landed";
            const std::optional<QString> file = store.screenshotURL(finished.id, step);
            ASSERT_TRUE(file);
            const QImage picture(*file);
            const QRectF inPicture(
                (QRectF(pressed[i].bounds).topLeft() - step.displayFrame.topLeft()) * step.scaleFactor,
                QSizeF(pressed[i].bounds.size()) * step.scaleFactor);
            ASSERT_TRUE(QRectF(picture.rect()).contains(inPicture))
                << "the control lies in the picture: " << testing::PrintToString(inPicture) << " in a picture of "
                << testing::PrintToString(picture.size()) << " taken of " << testing::PrintToString(step.displayFrame)
                << " at scale " << step.scaleFactor << ", the control shown at "
                << testing::PrintToString(QRectF(pressed[i].bounds));
            const QImage shown = picture.copy(inPicture.toRect());
            double share = 1;
            for (const QImage& look : pressed[i].looks)
                share = std::min(share, differingShare(shown.scaled(look.size()), look));
            EXPECT_LT(share, 0.05) << "the picture shows the control as it was pressed";
        }
    }

    // GNOME Text Editor's text view, once the editor is started and in front of a capture of the
    // whole screen; `editor` keeps the program.
    test::Wanted captureTheTextEditor(std::unique_ptr<test::OutsideApplication>& editor)
    {
        const test::Wanted textView = inTextEditor(ATSPI_ROLE_TEXT, QStringLiteral("EditorSourceView"));
        editor = startProgram(textEditor, textView);
        driver->startCaptureFromTheSheet(QString()); // the whole screen
        if (!HasFatalFailure())
            test::ProgramDriver::bringToFront(QStringLiteral("New Document (Draft) - Text Editor"), [&] {
                const auto view = test::findGtk4(textView);
                return view ? std::optional(view->bounds->center()) : std::nullopt;
            });
        return textView;
    }

    std::vector<Pressed> pressed;
};

const QString calculator = QStringLiteral("gnome-calculator");

test::Wanted inCalculator(int role, const QString& name)
{
    return {calculator, role, name, {}, QStringLiteral("Calculator")};
}

// Digits and operators (named by GTK 4 twice: "7 7"), a button that shows a sign its program gave no
// name, a click into the entry (named by its type), and the mode menu of the header bar: its button
// and an entry of its popover.
TEST_F(RecordingGtk4Programs, ClicksInGnomeCalculatorAreStepsOfWhatThePersonSaw)
{
    if (const QString missing = test::missingProgramsReason({calculator}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    const auto app = startProgram(calculator, inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("7 7")));
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString())); // the whole screen
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("Calculator"), [] {
        const auto seven = test::findGtk4(inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("7 7")));
        return seven ? std::optional(seven->bounds->center()) : std::nullopt;
    }));
    const std::vector<Click> clicks{
        {inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("7 7")), QStringLiteral("Click “7”")},
        {inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("+ +")), QStringLiteral("Click “+”")},
        {inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("2 2")), QStringLiteral("Click “2”")},
        {inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("GtkButton")), QStringLiteral("Click “π”")},
        {inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("= =")), QStringLiteral("Click “=”")},
        {inCalculator(ATSPI_ROLE_TEXT, QStringLiteral("GtkSourceView")), QStringLiteral("Click the text area")},
        {inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Basic")), QStringLiteral("Click “Basic”")},
        {inCalculator(ATSPI_ROLE_RADIO_MENU_ITEM, QStringLiteral("Advanced")), QStringLiteral("Choose “Advanced”")},
    };
    ASSERT_NO_FATAL_FAILURE(press(clicks));
    // The presses reached the program: it is in the mode chosen in its menu.
    EXPECT_TRUE(test::waitUntil([] { return test::findGtk4(inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Advanced"))).has_value(); }, 10s));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    expectStepsOfTheClicks(*finished);
    for (const CaptureStep& step : finished->steps)
        EXPECT_EQ(step.target.appName, QStringLiteral("Calculator")) << step.title.toStdString();
}

// The text view (named by its type), the header bar's menu button and entries of its popover, and a
// switch of the preferences window, which the person turns on. (The editor names a document
// after its first line, so what is typed shows in its window's title, on the screen and in the
// guide alike.)
TEST_F(RecordingGtk4Programs, ClicksInGnomeTextEditorAreStepsOfWhatThePersonSaw)
{
    if (const QString missing = test::missingProgramsReason({textEditor}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    std::unique_ptr<test::OutsideApplication> app;
    const test::Wanted textView = captureTheTextEditor(app);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Click> editing{
        {textView, QStringLiteral("Click the text area")},
    };
    ASSERT_NO_FATAL_FAILURE(press(editing));
    const std::size_t beforeTyping = stepCount();
    input.type(typed);
    ASSERT_TRUE(stepsReach(beforeTyping + 1)) << "typing into the text view";
    const std::vector<Click> menus{
        {inTextEditor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Menu")), QStringLiteral("Click “Menu”")},
        {inTextEditor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Zoom in")), QStringLiteral("Click “Zoom in”")},
    };
    ASSERT_NO_FATAL_FAILURE(press(menus));
    input.tap(XK_Escape); // the menu closes
    ASSERT_TRUE(stepsReach(beforeTyping + 1 + menus.size() + 1));
    // The preferences window opens from the menu; its switches are turned on.
    const std::vector<Click> preferences{
        {inTextEditor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Menu")), QStringLiteral("Click “Menu”")},
        {inTextEditor(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Preferences")), QStringLiteral("Choose “Preferences”")},
        {inTextEditor(ATSPI_ROLE_CHECK_BOX, QStringLiteral("Highlight Current Line"), QStringLiteral("Preferences")),
         QStringLiteral("Turn on “Highlight Current Line”")},
    };
    ASSERT_NO_FATAL_FAILURE(press(preferences));
    // The press reached the program: its switch is on.
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const auto found = test::findGtk4(preferences.back().target);
            return found && found->checked;
        },
        10s))
        << "the switch is not on";
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_GE(finished->steps.size(), 2u);
    EXPECT_EQ(finished->steps[1].title, QStringLiteral("Enter text")) << "the text view's type is no name";
    expectStepsOfTheClicks(*finished);
    for (const CaptureStep& step : finished->steps)
        EXPECT_EQ(step.target.appName, QStringLiteral("Text Editor")) << step.title.toStdString();
}

// GNOME Text Editor names its window after the document's first line. On a machine whose every core
// is busy the editor may not tell in time which control the keys went to: still, what was typed (a
// first line ended by Return, and a word typed into its search) is in no file under the program's
// home, in UTF-8 or UTF-16, nor in the guide's name, once the work after the capture has ended.
TEST_F(RecordingGtk4Programs, OnABusyMachineNothingTypedIntoGnomeTextEditorIsStored)
{
    if (const QString missing = test::missingProgramsReason({textEditor}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    const QString firstLine = QStringLiteral("Zqvoltrax");
    const QString searchWord = QStringLiteral("Mirendusk");
    ASSERT_NO_FATAL_FAILURE(start());
    std::unique_ptr<test::OutsideApplication> app;
    const test::Wanted textView = captureTheTextEditor(app);
    ASSERT_FALSE(HasFatalFailure());

    std::optional<BusyCores> busy(std::in_place, 1);
    ASSERT_NO_FATAL_FAILURE(press({{textView, QStringLiteral("Click the text area")}}));
    std::size_t steps = stepCount();
    // The editor is held, as a busy machine may hold it, from the first key until the capture has
    // given up asking it which control has the keys.
    ASSERT_EQ(::kill(pid_t(app->processID()), SIGSTOP), 0);
    input.type(firstLine);
    input.tap(XK_Return);
    test::pause(4s);
    ASSERT_EQ(::kill(pid_t(app->processID()), SIGCONT), 0);
    ASSERT_TRUE(stepsReach(++steps, 60s)) << "typing the first line";
    // The window is titled after it now.
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return std::ranges::any_of(X11WindowSystem::shared().windows(), [&](const WindowInfo& window) {
                return window.title.contains(firstLine);
            });
        },
        60s));
    input.tap(XK_f, {XK_Control_L});
    ASSERT_TRUE(stepsReach(++steps, 60s)) << "the search's shortcut";
    input.type(searchWord);
    ASSERT_TRUE(stepsReach(++steps, 60s)) << "typing the search word";
    input.tap(XK_Escape);
    ASSERT_TRUE(stepsReach(++steps, 60s)) << "the search closed";
    ASSERT_NO_FATAL_FAILURE(press({{inTextEditor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Menu")), QStringLiteral("Click “Menu”")}}));
    input.tap(XK_Escape);
    ASSERT_NO_FATAL_FAILURE(press({{textView, QStringLiteral("Click the text area")}}));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    busy.reset(); // the work after the capture runs at a lower priority
    const SessionStore store(driver->sessionsFolder());
    EXPECT_TRUE(test::waitUntil(
        [&] {
            const std::vector<QUuid> owed = PendingEnrichments(store).sessionIDs();
            return std::find(owed.begin(), owed.end(), finished->id) == owed.end();
        },
        300s))
        << "the work after the capture ends";
    ASSERT_TRUE(running->endInOrder(60s));
    const std::optional<CaptureSession> stored = guide();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->name.contains(firstLine)) << stored->name.toStdString();
    QStringList windowTitles;
    for (const CaptureStep& step : stored->steps)
        windowTitles.append(step.title + QStringLiteral(" in ") + step.target.windowTitle.value_or(QString()));
    EXPECT_EQ(test::filesHoldingTyped(home, firstLine), QStringList()) << windowTitles.join(u'|').toStdString();
    EXPECT_EQ(test::filesHoldingTyped(home, searchWord), QStringList());
}

// Every step of a GTK 4 program names the window it was made in and the application as the desktop
// shows it (not its identifier on the bus, "org.gnome.clocks").
void expectWindowAndApplication(const CaptureSession& finished, const QString& application)
{
    for (const CaptureStep& step : finished.steps) {
        SCOPED_TRACE(step.title.toStdString());
        EXPECT_EQ(step.target.appName, application);
        EXPECT_FALSE(step.target.windowTitle.value_or(QString()).isEmpty()) << "the step names no window";
    }
}

const QString clocks = QStringLiteral("gnome-clocks");

test::Wanted inClocks(int role, const QString& name, const QString& window = {})
{
    return {QStringLiteral("clocks"), role, name, {}, window};
}

// GNOME Clocks on a machine whose every core is busy: its first button, a tab, a button that opens
// a dialog, an entry row that tells no focus when typed into, a drop-down row whose list is a
// popover of its own, a switch in a list row, and an entry of the main menu's popover. Each is to be
// a step named as the person saw it, in the window it was made in, of "Clocks". Disabled: with every
// core busy, GNOME Clocks answers the accessibility bus too slowly for some of its clicks to be named
// (they are "Click in Clocks") or kept.
TEST_F(RecordingGtk4Programs, DISABLED_OnABusyMachineGnomeClocksStepsNameWhatThePersonSaw)
{
    if (const QString missing = test::missingProgramsReason({clocks}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    const test::Wanted addWorldClock = inClocks(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("_Add World Clock Add World Clock"));
    const auto app = startProgram(clocks, addWorldClock);
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString())); // the whole screen
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("Clocks"), [&] {
        const auto button = test::findGtk4(addWorldClock);
        return button ? std::optional(button->bounds->center()) : std::nullopt;
    }));
    const BusyCores busy(1);
    ASSERT_NO_FATAL_FAILURE(press({{addWorldClock, QStringLiteral("Click “Add World Clock”")}}));
    // The window to find a city opens.
    const test::Wanted citySearch = inClocks(ATSPI_ROLE_ENTRY, QStringLiteral("GtkSearchEntry"), QStringLiteral("Add a New World Clock"));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto search = test::findGtk4(citySearch);
            return search && search->focused;
        },
        20s))
        << "the dialog never opened";
    std::size_t before = stepCount();
    input.tap(XK_Escape);
    ASSERT_TRUE(stepsReach(before + 1)) << "Escape made no step";
    // Escape only empties the search; the window's own button closes it.
    ASSERT_NO_FATAL_FAILURE(press({{inClocks(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("_Cancel Cancel"), QStringLiteral("Add a New World Clock")),
                                    QStringLiteral("Click “Cancel”")}}));
    ASSERT_TRUE(test::waitUntil([&] { return !test::findGtk4(citySearch); }, 20s)) << "the dialog never closed";
    const QString newAlarm = QStringLiteral("New Alarm");
    ASSERT_NO_FATAL_FAILURE(press({
        {inClocks(ATSPI_ROLE_PAGE_TAB, QStringLiteral("Alarms")), QStringLiteral("Open “Alarms”")},
        {inClocks(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Add A_larm Add Alarm")), QStringLiteral("Click “Add Alarm”")},
        {inClocks(ATSPI_ROLE_TEXT, QStringLiteral("Name"), newAlarm), QStringLiteral("Click “Name”")},
    }));
    before = stepCount();
    input.type(QStringLiteral("Morning"));
    ASSERT_TRUE(stepsReach(before + 1)) << "typing into the entry row";
    ASSERT_NO_FATAL_FAILURE(press({
        {inClocks(ATSPI_ROLE_COMBO_BOX, QStringLiteral("Snooze Duration"), newAlarm), QStringLiteral("Expand “Snooze Duration”")},
        {inClocks(ATSPI_ROLE_LABEL, QStringLiteral("1 minute"), newAlarm), QStringLiteral("Choose “1 minute”")},
        {inClocks(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Add Add"), newAlarm), QStringLiteral("Click “Add”")},
        {inClocks(ATSPI_ROLE_CHECK_BOX, QStringLiteral("GtkSwitch")), QStringLiteral("Turn off “Active”")},
        {inClocks(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("GtkMenuButton")), QStringLiteral("Click “Main Menu”")},
        {inClocks(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Keyboard Shortcuts")), QStringLiteral("Choose “Keyboard Shortcuts”")},
    }));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    expectStepsOfTheClicks(*finished);
    const auto typing = std::ranges::find(finished->steps, ActionKind::typing, &CaptureStep::kind);
    ASSERT_NE(typing, finished->steps.end());
    EXPECT_EQ(typing->title, QStringLiteral("Type in “Name”"));
    expectWindowAndApplication(*finished, QStringLiteral("Clocks"));
}

// GNOME Text Editor on a machine whose every core is busy: the header bar's View menu and a check
// entry of its popover, the search bar opened with Ctrl+F, and its "Close search" button, which is
// drawn over the document. The keys are steps of the editor's window too. Disabled: with every core
// busy, the popover's entry and the button over the document are still read as the text area.
TEST_F(RecordingGtk4Programs, DISABLED_OnABusyMachineGnomeTextEditorsMenusAndSearchBarAreStepsOfItsWindow)
{
    if (const QString missing = test::missingProgramsReason({textEditor}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    const test::Wanted textView = inTextEditor(ATSPI_ROLE_TEXT, QStringLiteral("EditorSourceView"));
    const auto app = startProgram(textEditor, textView);
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString())); // the whole screen
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("New Document (Draft) - Text Editor"), [&] {
        const auto view = test::findGtk4(textView);
        return view ? std::optional(view->bounds->center()) : std::nullopt;
    }));
    const BusyCores busy(1);
    ASSERT_NO_FATAL_FAILURE(press({
        {inTextEditor(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("View")), QStringLiteral("Click “View”")},
        {inTextEditor(ATSPI_ROLE_CHECK_MENU_ITEM, QStringLiteral("Line Numbers")), QStringLiteral("Choose “Line Numbers”")},
    }));
    std::size_t before = stepCount();
    input.tap(XK_Escape); // the menu closes
    ASSERT_TRUE(stepsReach(before + 1));
    before = stepCount();
    input.tap(XK_f, {XK_Control_L});
    ASSERT_TRUE(stepsReach(before + 1));
    ASSERT_TRUE(test::waitUntil(
        [] { return test::findGtk4(inTextEditor(ATSPI_ROLE_TEXT, QStringLiteral("EditorSearchEntry"))).has_value(); }, 20s))
        << "the search bar never showed";
    const test::Wanted closeSearch{textEditor, ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("GtkImage"), {}, {},
                                   QStringLiteral("Close search")};
    ASSERT_NO_FATAL_FAILURE(press({{closeSearch, QStringLiteral("Click “Close search”")}}));
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    expectStepsOfTheClicks(*finished);
    expectWindowAndApplication(*finished, QStringLiteral("Text Editor"));
}

// A program whose controls are not on the accessibility bus (here started without its support, as a
// program that has none, or has not registered yet): each press in its window is a step all the
// same, named by its application and window.
TEST_F(RecordingGtk4Programs, PressesInAProgramOffTheAccessibilityBusAreStepsNamedByItsApplicationAndWindow)
{
    const QString factory = QStringLiteral("gtk4-widget-factory");
    if (const QString missing = test::missingProgramsReason({factory}); !missing.isEmpty())
        GTEST_SKIP() << missing.toStdString();
    ASSERT_NO_FATAL_FAILURE(start());
    const QString title = QStringLiteral("GTK Widget Factory");
    const auto window = [&title]() -> std::optional<WindowInfo> {
        for (const WindowInfo& shown : X11WindowSystem::shared().windows()) {
            if (shown.title == title && shown.isOnScreen)
                return shown;
        }
        return std::nullopt;
    };
    QProcessEnvironment withoutSupport;
    withoutSupport.insert(QStringLiteral("GTK_A11Y"), QStringLiteral("none"));
    const auto app = startProgram(factory, [&] { return window().has_value(); }, withoutSupport);
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString())); // the whole screen
    // Places in the window where a press opens nothing: a text style's words, the picture, the text.
    const auto at = [&window](QPointF share) -> std::optional<QPointF> {
        const std::optional<WindowInfo> shown = window();
        if (!shown)
            return std::nullopt;
        return shown->frame.topLeft() + QPointF(shown->frame.width() * share.x(), shown->frame.height() * share.y());
    };
    const std::vector<QPointF> places{{0.72, 0.3}, {0.13, 0.85}, {0.9, 0.53}};
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(title, [&] { return at(places.front()); }));
    for (const QPointF& place : places) {
        const std::optional<QPointF> point = at(place);
        ASSERT_TRUE(point);
        const std::size_t before = stepCount();
        clickAt(*point);
        EXPECT_TRUE(stepsReach(before + 1, 20s)) << "the press made no step";
    }
    const std::optional<CaptureSession> finished = finishCapture();
    ASSERT_TRUE(finished);
    ASSERT_EQ(finished->steps.size(), places.size()) << titles(*finished).join(u'\n').toStdString();
    for (const CaptureStep& step : finished->steps) {
        EXPECT_EQ(step.title, QStringLiteral("Click in Widget Factory"));
        EXPECT_EQ(step.target.windowTitle, title);
        EXPECT_TRUE(step.screenshotFile);
    }
}

} // namespace
} // namespace qv
