// GNOME's own programs, built on GTK 4, recorded by the real quillora executable with real input.
// GTK 4 tells where a control lies relative to its window's content, tells where a popover's
// controls lie as if the popover sat on the control that opened it (it is drawn in a popup window of
// its own), names a control without a name after its type and a labelled one after its label twice.
// Each click makes one step, titled with the words the person saw, whose picture shows the control
// as it was when it was pressed.
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "RecordingRealPrograms.h"
#include "SessionStore.h"

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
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

// What a click found on the screen: where the control showed and what it looked like just before
// the press.
struct Pressed {
    const Click* click;
    QRect bounds;
    QImage before;
};

class RecordingGtk4Programs : public RecordingRealPrograms {
protected:
    // Starts a GNOME program and waits until `ready` shows; a window the window manager let go of
    // as it was shown again at once is handed to it anew, so that it takes the focus when clicked.
    std::unique_ptr<test::OutsideApplication> startProgram(const QString& program, const test::Wanted& ready)
    {
        // What lies beyond the screen's edge is in no picture and takes no click.
        input.moveTo(test::screenMiddle());
        auto app = std::make_unique<test::OutsideApplication>(program, QStringList{});
        EXPECT_TRUE(test::waitUntil([&] { return test::findGtk4(ready).has_value(); }, 120s))
            << program.toStdString() << " never showed";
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
            // Shorter than a hover that makes a step of its own.
            test::pause(1000ms);
            pressed.push_back({&click, bounds, shownOnScreen(bounds)});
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
            SCOPED_TRACE(pressed[i].click->title.toStdString());
            const Click& click = *pressed[i].click;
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
            const double share = differingShare(picture.copy(inPicture.toRect()).scaled(pressed[i].before.size()),
                                                pressed[i].before);
            EXPECT_LT(share, 0.05) << "the picture shows the control as it was pressed";
        }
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

const QString textEditor = QStringLiteral("gnome-text-editor");

test::Wanted inTextEditor(int role, const QString& name, const QString& window = {})
{
    return {textEditor, role, name, {}, window};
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
    const test::Wanted textView = inTextEditor(ATSPI_ROLE_TEXT, QStringLiteral("EditorSourceView"));
    const auto app = startProgram(textEditor, textView);
    ASSERT_NO_FATAL_FAILURE(driver->startCaptureFromTheSheet(QString())); // the whole screen
    ASSERT_NO_FATAL_FAILURE(test::ProgramDriver::bringToFront(QStringLiteral("New Document (Draft) - Text Editor"), [&] {
        const auto view = test::findGtk4(textView);
        return view ? std::optional(view->bounds->center()) : std::nullopt;
    }));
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

} // namespace
} // namespace qv
