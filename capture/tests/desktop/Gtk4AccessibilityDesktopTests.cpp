// The inspector on GNOME's own programs, built on GTK 4. GTK 4 tells where a control lies relative
// to its window's content, which it draws inside a border of its own (at twice the size on a
// doubled screen); a popover's controls as if the popover sat on the control that opened it, while
// it draws them in a popup window of its own; a control without a name by its type; a labelled one
// by its label twice, or by its label's text with the mnemonic's mark; a switch as a check box; and a
// control's tooltip as its description.
#include "AXInspector.h"
#include "AXRoles.h"
#include "DesktopTestSupport.h"
#include "HeadlessServices.h"
#include "StepTitler.h"
#include "TestEnvironment.h"
#include "linux/ProcessApplication.h"
#include "linux/X11WindowSystem.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <atspi/atspi.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace qv {
namespace {

using namespace std::chrono_literals;

const QString calculator = QStringLiteral("gnome-calculator");
const QString textEditor = QStringLiteral("gnome-text-editor");

test::Wanted inCalculator(int role, const QString& name)
{
    return {calculator, role, name, {}, QStringLiteral("Calculator")};
}

class Gtk4AccessibilityDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = test::desktopUnavailableReason(true);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
    }

    // Starts a GNOME program and waits until `ready` shows where it stays.
    std::unique_ptr<test::OutsideApplication> start(const QString& program, const test::Wanted& ready,
                                                     const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment())
    {
        if (!test::hasProgram(program))
            return nullptr;
        input.moveTo(test::screenMiddle());
        auto app = std::make_unique<test::OutsideApplication>(program, QStringList{}, environment);
        EXPECT_TRUE(stays(ready)) << program.toStdString() << " never showed";
        return app;
    }

    // Waits until the element shows at the same place twice in a row; gives that place.
    static std::optional<QRectF> stays(const test::Wanted& wanted)
    {
        std::optional<QRectF> bounds;
        std::optional<QRectF> previous;
        const bool settled = test::waitUntil(
            [&] {
                const auto found = test::findGtk4(wanted);
                previous = std::exchange(bounds, found ? found->bounds : std::nullopt);
                return bounds && bounds == previous;
            },
            60s);
        return settled ? bounds : std::nullopt;
    }

    // The target at the middle of what `wanted` names, as the person sees it on the screen, once
    // the program answers what it is (a program busy starting or opening a window answers late).
    ActionTarget targetAt(const test::Wanted& wanted)
    {
        const std::optional<QRectF> bounds = stays(wanted);
        EXPECT_TRUE(bounds) << wanted.name.toStdString() << " is not shown";
        return bounds ? targetAt(bounds->center()) : ActionTarget();
    }

    // The control at a point once the program answers what it is: a busy program may answer for
    // its window before it answers for the controls in it.
    ActionTarget targetAt(QPointF point)
    {
        ActionTarget target;
        EXPECT_TRUE(test::waitUntil(
            [&] {
                target = inspector.target(point);
                return target.role && target.role != QStringLiteral("AXWindow");
            },
            30s))
            << "never answered at " << point.x() << "," << point.y();
        return target;
    }

    // Starts gtk4-print-editor and opens its Save dialog; null when the program is missing.
    std::unique_ptr<test::OutsideApplication> openSaveDialog(const QProcessEnvironment& environment =
                                                                 QProcessEnvironment::systemEnvironment())
    {
        const auto inEditor = [&](int role, const QString& name) { return test::Wanted{editor, role, name}; };
        const test::Wanted file = inEditor(ATSPI_ROLE_MENU_ITEM, QStringLiteral("File"));
        auto app = start(editor, file, environment);
        if (!app)
            return nullptr;
        const std::optional<QRectF> fileMenu = stays(file);
        EXPECT_TRUE(fileMenu);
        if (!fileMenu)
            return app;
        input.click(fileMenu->center());
        const std::optional<QRectF> saveAs = stays(inEditor(ATSPI_ROLE_MENU_ITEM, QStringLiteral("Save As...")));
        EXPECT_TRUE(saveAs) << "the File menu never opened";
        if (saveAs)
            input.click(saveAs->center());
        return app;
    }

    const QString editor = QStringLiteral("gtk4-print-editor");
    const QString saveDialog = QStringLiteral("Select file");
    AXInspector inspector;
    test::SyntheticInput input;
};

// The window manager lets go of a window hidden and shown again at once; the window stays on the
// screen, and its controls are where the person sees them all the same.
TEST_F(Gtk4AccessibilityDesktopTest, ControlsOfAWindowNoWindowManagerHoldsAreFoundWhereTheyShow)
{
    const auto app = start(calculator, inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("7 7")));
    if (!app)
        GTEST_SKIP() << test::missingProgramsReason({calculator}).toStdString();
    std::optional<X11WindowSystem::Surface> window;
    for (const X11WindowSystem::Surface& surface : X11WindowSystem::shared().surfaces(app->processID())) {
        if (!surface.isPopup)
            window = surface;
    }
    ASSERT_TRUE(window);
    // Shown again without the window manager's hearing of it, as it does when it lets go too late.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    xcb_unmap_window(x, window->id);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    ASSERT_TRUE(test::waitUntil(
        [&] {
            return std::ranges::none_of(X11WindowSystem::shared().surfaces(app->processID()),
                                        [](const X11WindowSystem::Surface& surface) { return !surface.isPopup; });
        },
        10s));
    const uint32_t overrideRedirect[] = {1};
    xcb_change_window_attributes(x, window->id, XCB_CW_OVERRIDE_REDIRECT, overrideRedirect);
    xcb_map_window(x, window->id);
    const uint32_t managedAgain[] = {0};
    xcb_change_window_attributes(x, window->id, XCB_CW_OVERRIDE_REDIRECT, managedAgain);
    std::free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    xcb_disconnect(x);
    ASSERT_TRUE(test::waitUntil([&] { return stays(inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("7 7"))).has_value(); }, 30s));
    ASSERT_TRUE(std::ranges::none_of(X11WindowSystem::shared().windows(),
                                     [&](const WindowInfo& managed) { return managed.id == window->id; }))
        << "the window manager holds the window";
    // Named without its own word on the bus too, as when it answers late: by its desktop entry.
    const std::optional<RunningApplication> described =
        ProcessApplication::describe(app->processID(), std::nullopt, X11WindowSystem::shared());
    ASSERT_TRUE(described);
    EXPECT_EQ(described->localizedName, QStringLiteral("Calculator"));

    // GTK 4 names digits twice ("7 7"), and a button holding a label of its own by its type.
    struct Case {
        QString name;
        QString label;
    };
    for (const Case& c : {Case{QStringLiteral("7 7"), QStringLiteral("7")}, Case{QStringLiteral("+ +"), QStringLiteral("+")},
                          Case{QStringLiteral("GtkButton"), QStringLiteral("π")},
                          Case{QStringLiteral("Basic"), QStringLiteral("Basic")}}) {
        const test::Wanted wanted = inCalculator(ATSPI_ROLE_PUSH_BUTTON, c.name);
        const ActionTarget target = targetAt(wanted);
        EXPECT_EQ(target.role, QStringLiteral("AXButton")) << c.name.toStdString();
        EXPECT_EQ(target.label, c.label) << c.name.toStdString();
        ASSERT_TRUE(target.elementFrame) << c.name.toStdString();
        EXPECT_EQ(*target.elementFrame, test::findGtk4(wanted)->bounds) << c.name.toStdString();
        EXPECT_EQ(target.appName, QStringLiteral("Calculator"));
    }
}

// A header bar's menu button opens a popover: its entries are found in the popup window where they
// show, wherever in them the press lands (GTK answers few of a popover's points itself), and a press
// on the popup's edge, beside every entry, is on no control.
TEST_F(Gtk4AccessibilityDesktopTest, AnEntryOfAPopoverIsFoundInThePopupThatShowsIt)
{
    const auto app = start(calculator, inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Basic")));
    if (!app)
        GTEST_SKIP() << test::missingProgramsReason({calculator}).toStdString();
    const std::optional<QRectF> menuButton = stays(inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("Basic")));
    ASSERT_TRUE(menuButton);
    input.click(menuButton->center());
    const test::Wanted advanced = inCalculator(ATSPI_ROLE_RADIO_MENU_ITEM, QStringLiteral("Advanced"));
    const std::optional<QRectF> shownAdvanced = stays(advanced);
    ASSERT_TRUE(shownAdvanced) << "the mode menu never opened";

    // Near each corner of every entry, where only its real place holds it, and at its middle.
    const auto expectEntriesFound = [&] {
        for (const QString& mode : {QStringLiteral("Basic"), QStringLiteral("Advanced"), QStringLiteral("Financial"),
                                    QStringLiteral("Programming"), QStringLiteral("Keyboard")}) {
            const std::optional<QRectF> shown = stays(inCalculator(ATSPI_ROLE_RADIO_MENU_ITEM, mode));
            ASSERT_TRUE(shown) << mode.toStdString();
            for (const QPointF point : {shown->topLeft() + QPointF(6, 4), shown->topRight() + QPointF(-6, 4),
                                        shown->bottomLeft() + QPointF(8, -4), shown->bottomRight() + QPointF(-6, -4),
                                        shown->center() - QPointF(shown->width() / 4, 0), shown->center()}) {
                SCOPED_TRACE(testing::Message() << mode.toStdString() << " at " << point.x() << "," << point.y());
                const ActionTarget entry = targetAt(point);
                EXPECT_EQ(entry.elementFrame, shown);
                EXPECT_EQ(entry.role, QStringLiteral("AXMenuItem"));
                EXPECT_EQ(entry.label, mode);
                EXPECT_EQ(entry.windowTitle, QStringLiteral("Calculator"));
                EXPECT_EQ(StepTitler::title(ActionKind::click, entry), QStringLiteral("Choose “%1”").arg(mode));
            }
        }
    };
    expectEntriesFound();

    std::optional<QRectF> popup;
    for (const X11WindowSystem::Surface& surface : X11WindowSystem::shared().surfaces(app->processID())) {
        if (surface.isPopup && surface.bounds.contains(shownAdvanced->center()))
            popup = surface.bounds;
    }
    ASSERT_TRUE(popup);
    ActionTarget edge;
    ASSERT_TRUE(test::waitUntil([&] { return (edge = inspector.target(popup->topLeft() + QPointF(3, 3))).role.has_value(); }, 30s))
        << "never answered on the popup's edge";
    EXPECT_FALSE(AXRoles::shouldRecordClick(edge)) << edge.role.value_or(QString()).toStdString() << " "
                                                   << edge.label.value_or(QString()).toStdString();
    // The popup found on its edge is where the entries are looked for next.
    expectEntriesFound();
}

// On a doubled screen GTK 4 draws its windows at twice the size and reports them at their own.
TEST_F(Gtk4AccessibilityDesktopTest, AWindowDrawnAtTwiceTheSizeIsReadAtThatScale)
{
    QProcessEnvironment doubled = QProcessEnvironment::systemEnvironment();
    doubled.insert(QStringLiteral("GDK_SCALE"), QStringLiteral("2"));
    const test::Wanted seven = inCalculator(ATSPI_ROLE_PUSH_BUTTON, QStringLiteral("7 7"));
    const auto app = start(calculator, seven, doubled);
    if (!app)
        GTEST_SKIP() << test::missingProgramsReason({calculator}).toStdString();
    const std::optional<QRectF> reported = test::locateInWindow(seven);
    ASSERT_TRUE(reported);
    const std::optional<QRectF> shown = stays(seven);
    ASSERT_TRUE(shown);
    const ActionTarget target = targetAt(shown->center() + QPointF(reported->width() * 0.8, 0));
    EXPECT_EQ(target.label, QStringLiteral("7")) << "a point the control covers only at twice its size";
    ASSERT_TRUE(target.elementFrame);
    EXPECT_EQ(target.elementFrame->size(), reported->size() * 2);
}

// GTK 4 gives a switch the role of a check box, GTK 3 that of a toggle button; either is turned on
// or off, and a text view without a name is named by its type, which is no label.
TEST_F(Gtk4AccessibilityDesktopTest, ASwitchIsTurnedOnAndATypeIsNoName)
{
    const test::Wanted textView{textEditor, ATSPI_ROLE_TEXT, QStringLiteral("EditorSourceView")};
    const auto app = start(textEditor, textView);
    if (!app)
        GTEST_SKIP() << test::missingProgramsReason({textEditor}).toStdString();
    const ActionTarget view = targetAt(textView);
    EXPECT_EQ(view.role, QStringLiteral("AXTextArea"));
    EXPECT_EQ(view.label, std::nullopt);
    EXPECT_EQ(StepTitler::title(ActionKind::click, view), QStringLiteral("Click the text area"));

    const std::optional<QRectF> inView = stays(textView);
    ASSERT_TRUE(inView);
    input.click(inView->center());
    QProcess::execute(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("ctrl+comma")});
    const test::Wanted highlight{textEditor, ATSPI_ROLE_CHECK_BOX, QStringLiteral("Highlight Current Line"), {},
                                 QStringLiteral("Preferences")};
    ASSERT_TRUE(stays(highlight)) << "the preferences never showed";
    const ActionTarget off = targetAt(highlight);
    EXPECT_EQ(off.role, QStringLiteral("AXCheckBox"));
    EXPECT_EQ(off.subrole, QStringLiteral("AXSwitch"));
    EXPECT_EQ(off.isSelected, false);
    EXPECT_EQ(StepTitler::title(ActionKind::click, off), QStringLiteral("Turn on “Highlight Current Line”"));
    input.click(stays(highlight)->center());
    ASSERT_TRUE(test::waitUntil(
        [&] {
            const auto found = test::findGtk4(highlight);
            return found && found->checked;
        },
        10s));
    EXPECT_EQ(StepTitler::title(ActionKind::click, targetAt(highlight)), QStringLiteral("Turn off “Highlight Current Line”"));

    const QString factory = QStringLiteral("gtk3-widget-factory");
    if (!test::hasProgram(factory))
        return;
    const test::OutsideApplication gtk3(factory, {});
    std::optional<QRectF> gtk3Switch;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            for (const test::AccessibleElement& element : test::showingElements(factory, ATSPI_ROLE_TOGGLE_BUTTON)) {
                if (element.name.isEmpty() && element.enabled && element.bounds)
                    gtk3Switch = element.bounds;
            }
            return gtk3Switch.has_value();
        },
        60s));
    const ActionTarget gtk3Target = targetAt(gtk3Switch->center());
    EXPECT_EQ(gtk3Target.subrole, QStringLiteral("AXSwitch"));
    EXPECT_EQ(StepTitler::title(ActionKind::click, gtk3Target),
              gtk3Target.isSelected == true ? QStringLiteral("Turn off the switch") : QStringLiteral("Turn on the switch"));
}

// GTK 4 puts a control's tooltip in its accessible description. The rows of the file chooser's
// sidebar have no name: a press on the text a row shows names the row by that text, as the person
// reads it, not by the tooltip.
TEST_F(Gtk4AccessibilityDesktopTest, ARowOfTheFileChoosersSidebarIsNamedByTheTextItShows)
{
    const auto app = openSaveDialog();
    if (!app)
        GTEST_SKIP() << test::missingProgramsReason({editor}).toStdString();

    // "Home" is always there ("Desktop" only where the desktop folder is not the home folder).
    const test::Wanted home{editor, ATSPI_ROLE_LABEL, QStringLiteral("Home"), {}, saveDialog};
    const ActionTarget target = targetAt(home);
    EXPECT_EQ(target.role, QStringLiteral("AXRow"));
    EXPECT_EQ(target.label, QStringLiteral("Home"));
    EXPECT_EQ(target.windowTitle, saveDialog);
    EXPECT_EQ(StepTitler::title(ActionKind::click, target), QStringLiteral("Choose “Home”"));
}

// GTK 4 names a check box whose label marks a mnemonic after the marked text ("Show _Pixels"),
// while the label in it shows, and reports, "Show Pixels": that is what the person reads, wherever
// on the check box the press lands, on the words or on the box before them.
TEST_F(Gtk4AccessibilityDesktopTest, AControlWhoseLabelMarksAMnemonicIsNamedByWhatTheLabelShows)
{
    const QString demo = QStringLiteral("gtk4-demo");
    if (!test::hasProgram(demo))
        GTEST_SKIP() << test::missingProgramsReason({demo}).toStdString();
    input.moveTo(test::screenMiddle());
    const test::OutsideApplication app(demo, {QStringLiteral("--run=fontrendering")});
    struct Case {
        QString name;
        QString label;
    };
    for (const Case& c : {Case{QStringLiteral("Show _Pixels"), QStringLiteral("Show Pixels")},
                          Case{QStringLiteral("Hint _Metrics"), QStringLiteral("Hint Metrics")}}) {
        const std::optional<QRectF> shown = stays({demo, ATSPI_ROLE_CHECK_BOX, c.name});
        ASSERT_TRUE(shown) << c.name.toStdString() << " never showed";
        for (const QPointF point : {shown->center(), QPointF(shown->left() + 8, shown->center().y())}) {
            SCOPED_TRACE(testing::Message() << c.name.toStdString() << " at " << point.x() << "," << point.y());
            const ActionTarget target = targetAt(point);
            EXPECT_EQ(target.role, QStringLiteral("AXCheckBox"));
            EXPECT_EQ(target.label, c.label);
            EXPECT_EQ(target.elementFrame, shown);
            EXPECT_EQ(StepTitler::title(ActionKind::click, target), QStringLiteral("Check “%1”").arg(c.label));
        }
    }
}

// GTK 4 answers a hit test only with the parts some program has asked it about: in a dialog just
// opened, a press on the words of a row finds the row itself, and a press on its icon finds the
// icon. Either way the row is named by the words it shows, not by its tooltip.
TEST_F(Gtk4AccessibilityDesktopTest, ARowPressedBeforeItsWordsWereAskedAboutIsNamedByThem)
{
    // A home of its own with a desktop folder apart from it, so that the sidebar shows "Desktop".
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("Desktop")));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral(".config")));
    QFile userDirs(home.path() + QStringLiteral("/.config/user-dirs.dirs"));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly));
    userDirs.write("XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n");
    userDirs.close();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    const auto app = openSaveDialog(environment);
    if (!app)
        GTEST_SKIP() << test::missingProgramsReason({editor}).toStdString();

    // Found by its tooltip, without asking what it holds; the icons of the rows stand in a column.
    const QString tooltip = QStringLiteral("Open the contents of your desktop in a folder");
    const std::optional<QRectF> row = stays({editor, ATSPI_ROLE_LIST_ITEM, QString(), {}, saveDialog, tooltip});
    ASSERT_TRUE(row) << "the sidebar shows no Desktop row";
    const std::optional<QRectF> homeIcon = stays({editor, ATSPI_ROLE_IMAGE, QStringLiteral("GtkImage"), {}, saveDialog});
    ASSERT_TRUE(homeIcon);
    const struct {
        const char* place;
        QPointF point;
    } presses[] = {
        {"words", row->center()},
        {"icon", QPointF(homeIcon->center().x(), row->center().y())},
    };
    for (const auto& press : presses) {
        SCOPED_TRACE(press.place);
        const ActionTarget target = targetAt(press.point);
        EXPECT_EQ(target.role, QStringLiteral("AXRow"));
        EXPECT_EQ(target.label, QStringLiteral("Desktop"));
        EXPECT_EQ(StepTitler::title(ActionKind::click, target), QStringLiteral("Choose “Desktop”"));
    }
}

} // namespace
} // namespace qv
