// Steps made from real input on programs nobody here wrote: a GTK 3 widget gallery, a GTK print
// dialog, a zenity form and a small web form in Firefox ESR and in Chromium. Each action is named
// the way the capture will name it: the listener feeds the reader of the control under the pointer,
// and the step title comes from what the press landed on.
#include "AXInspector.h"
#include "AXRoles.h"
#include "ClickTargetReader.h"
#include "DesktopTestSupport.h"
#include "EventTapMonitor.h"
#include "HeadlessServices.h"
#include "StepTitler.h"
#include "SystemScheduler.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <X11/keysym.h>
#include <atspi/atspi.h>

#include <gtest/gtest.h>

#include <utility>

namespace qv {
namespace {

using namespace std::chrono_literals;

constexpr auto startTimeout = 60s;
constexpr auto findTimeout = 15s;

using test::locate;
using test::OutsideApplication;
using test::Wanted;

// One action and what its step must say.
struct Action {
    // click: rest, then a press held like a person's; quickClick: rest, then press and release at
    // once; clickOnArrival: press as soon as the pointer arrives, so the control is read at the press.
    enum class Kind { click, quickClick, clickOnArrival, type, key };
    Kind kind;
    Wanted target;
    QString role;
    QString label;
    QString window;
    QString title;
    // Where in the element to press, as fractions of its size (a check box's box is at its left).
    QPointF at{0.5, 0.5};
    unsigned long keysym = 0;
};

Action click(Wanted target, QString role, QString label, QString window, QString title)
{
    return {Action::Kind::click, std::move(target), std::move(role), std::move(label), std::move(window), std::move(title)};
}

Action quickClick(Wanted target, QString role, QString label, QString window, QString title)
{
    Action action = click(std::move(target), std::move(role), std::move(label), std::move(window), std::move(title));
    action.kind = Action::Kind::quickClick;
    return action;
}

Action clickOnArrival(Wanted target, QString role, QString label, QString window, QString title)
{
    Action action = click(std::move(target), std::move(role), std::move(label), std::move(window), std::move(title));
    action.kind = Action::Kind::clickOnArrival;
    return action;
}

// Typing into the field the previous click focused.
Action typing(QString role, QString label, QString window)
{
    QString title = QStringLiteral("Type in “%1”").arg(label);
    return {Action::Kind::type, {}, std::move(role), std::move(label), std::move(window), std::move(title)};
}

// A key that makes no step (closing a popover).
Action key(unsigned long keysym)
{
    Action action{Action::Kind::key, {}, {}, {}, {}, {}};
    action.keysym = keysym;
    return action;
}

struct Step {
    ActionTarget target;
    QString title;
};

// The capture's road from input to a titled step, as the capture coordinator takes it.
class StepMaker {
public:
    StepMaker()
        : m_reader(ClickTargetReader::readingAtOnce([this](QPointF point) { return m_inspector.target(point); },
                                                    SystemScheduler::shared()),
                   SystemScheduler::shared())
        , m_monitor(true, [this](const InputEvent& event) { receive(event); })
    {
    }

    bool start() { return m_monitor.start(); }
    std::vector<Step>& steps() { return m_steps; }
    int presses() const { return m_presses; }
    int keys() const { return m_keys; }
    ClickTargetReader& reader() { return m_reader; }
    AXInspector& inspector() { return m_inspector; }

private:
    void receive(const InputEvent& event)
    {
        if (const auto* moved = event.as<InputEvent::MouseMoved>()) {
            m_reader.pointerMoved(moved->point);
        } else if (const auto* press = event.as<InputEvent::MouseDown>()) {
            // Read here, on this thread: known at once.
            ActionTarget target = m_reader.targetAtPress(press->point, press->time)->target().value_or(ActionTarget());
            QString title;
            if (AXRoles::shouldRecordClick(target))
                title = StepTitler::title(ActionKind::click, target);
            m_steps.push_back({std::move(target), title});
            m_typing = false;
            ++m_presses;
        } else if (const auto* keyDown = event.as<InputEvent::KeyDown>()) {
            m_reader.otherInput();
            if (keyDown->hasText && !m_typing) {
                m_typing = true;
                ActionTarget target = m_inspector.focusedTarget();
                QString title = StepTitler::title(ActionKind::typing, target, TypingIntent::text);
                m_steps.push_back({std::move(target), std::move(title)});
            }
            ++m_keys;
        } else {
            m_reader.otherInput();
            if (event.as<InputEvent::Shortcut>())
                ++m_keys;
        }
    }

    AXInspector m_inspector;
    ClickTargetReader m_reader;
    EventTapMonitor m_monitor;
    std::vector<Step> m_steps;
    bool m_typing = false;
    int m_presses = 0;
    int m_keys = 0;
};

struct Outcome {
    QString application;
    Action action;
    std::optional<Step> step;
    QString problem;

    bool isRight() const
    {
        return problem.isEmpty() && step && step->title == action.title && step->target.role == action.role
               && step->target.label.value_or(QString()) == action.label
               && step->target.windowTitle.value_or(QString()) == action.window;
    }
};

class OutsideApplicationDesktopTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString reason = test::desktopUnavailableReason(true);
        if (!reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (const QString missing = test::missingProgramsReason(
                {"gtk3-widget-factory", "gtk3-demo", "zenity", "firefox-esr", "chromium"});
            !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString();
        ASSERT_TRUE(maker.start());
    }

    // Runs the actions on the application, in order, and keeps what each made.
    void run(const QString& application, const std::vector<Action>& actions)
    {
        for (const Action& action : actions)
            outcomes.push_back(perform(application, action));
    }

    Outcome perform(const QString& application, const Action& action)
    {
        Outcome outcome{application, action, std::nullopt, {}};
        const std::size_t before = maker.steps().size();
        if (action.kind == Action::Kind::type || action.kind == Action::Kind::key) {
            const int keys = maker.keys();
            if (action.kind == Action::Kind::type)
                input.type(QStringLiteral("ann"));
            else
                input.tap(action.keysym);
            const int expected = action.kind == Action::Kind::type ? 3 : 1;
            if (!test::waitUntil([&] { return maker.keys() >= keys + expected; }, findTimeout))
                outcome.problem = QStringLiteral("the listener never delivered the keys");
        } else {
            // Found where it stays: pages slide in and lists unfold before they settle.
            std::optional<QRectF> bounds;
            std::optional<QRectF> previous;
            const auto settled = [&] {
                previous = std::exchange(bounds, locate(action.target));
                return bounds && bounds == previous;
            };
            if (!test::waitUntil(settled, findTimeout)) {
                outcome.problem = QStringLiteral("not found on the accessibility bus");
                return outcome;
            }
            const QPointF point(qRound(bounds->left() + bounds->width() * action.at.x()),
                                qRound(bounds->top() + bounds->height() * action.at.y()));
            // Arrive the way a hand does, then rest until the control under the pointer is read.
            input.moveTo(point + QPointF(12, 9));
            test::pause(20ms);
            input.moveTo(point);
            const bool rested = action.kind == Action::Kind::clickOnArrival
                                || test::waitUntil([&] { return maker.reader().restingTarget(point).has_value(); },
                                                   findTimeout);
            const int presses = maker.presses();
            input.press(1);
            if (action.kind != Action::Kind::quickClick)
                test::pause(120ms);
            input.release(1);
            if (!test::waitUntil([&] { return maker.presses() > presses; }, findTimeout))
                outcome.problem = QStringLiteral("the listener never delivered the press");
            else if (!rested)
                outcome.problem = QStringLiteral("the pointer never came to rest");
        }
        if (action.kind != Action::Kind::key && maker.steps().size() > before)
            outcome.step = maker.steps().back();
        else if (action.kind != Action::Kind::key && outcome.problem.isEmpty())
            outcome.problem = QStringLiteral("no step");
        // Let the program finish reacting (a list opening, a dialog closing) before the next action.
        test::pause(250ms);
        return outcome;
    }

    // Waits until a press at the centre of the element is described as expected: browsers expose
    // a page, and answer hit tests on it, some time after they show it.
    void waitUntilDescribed(const Wanted& wanted, const QString& label)
    {
        ASSERT_TRUE(test::waitUntil(
            [&] {
                const auto bounds = locate(wanted);
                return bounds && maker.inspector().target(bounds->center()).label == label;
            },
            startTimeout))
            << wanted.name.toStdString() << " never answered on the accessibility bus";
    }

    // The web form in a browser, then a click on the browser's address bar (and Escape to leave it).
    void runWebForm(const QString& program, const QStringList& arguments, const QString& application,
                    const QString& window, const Action& addressBar);

    StepMaker maker;
    test::SyntheticInput input;
    std::vector<Outcome> outcomes;
};

std::vector<Action> webFormActions(const QString& application, const QString& window)
{
    const auto page = [&](AtspiRole role, const QString& name) { return Wanted{application, role, name}; };
    // Blank page beside the link: no step, and the character browsers give for embedded objects
    // (U+FFFC) never becomes a label.
    Action blank = click(page(ATSPI_ROLE_LINK, "Read the terms"), "AXGroup", "", window, "");
    blank.at = {4, 0.5};
    return {
        click(page(ATSPI_ROLE_ENTRY, "Full name"), "AXTextField", "Full name", window, "Click “Full name”"),
        typing("AXTextField", "Full name", window),
        click(page(ATSPI_ROLE_ENTRY, "Email address"), "AXTextField", "Email address", window,
              "Click “Email address”"),
        click(page(ATSPI_ROLE_ENTRY, "Team name"), "AXTextField", "Team name", window, "Click “Team name”"),
        typing("AXTextField", "Team name", window),
        click(page(ATSPI_ROLE_CHECK_BOX, "Remember me"), "AXCheckBox", "Remember me", window, "Check “Remember me”"),
        click(page(ATSPI_ROLE_RADIO_BUTTON, "Pro"), "AXRadioButton", "Pro", window, "Choose “Pro”"),
        click(page(ATSPI_ROLE_COMBO_BOX, "Team size"), "AXPopUpButton", "Team size", window, "Expand “Team size”"),
        click(page(ATSPI_ROLE_MENU_ITEM, "Large"), "AXMenuItem", "Large", window, "Choose “Large”"),
        click(page(ATSPI_ROLE_PUSH_BUTTON, "Sign in"), "AXButton", "Sign in", window, "Click “Sign in”"),
        click(page(ATSPI_ROLE_LINK, "Read the terms"), "AXLink", "Read the terms", window,
              "Open the link “Read the terms”"),
        blank,
    };
}

QString webForm()
{
    return QStringLiteral("file://") + QStringLiteral(QV_WEB_FORM);
}

void OutsideApplicationDesktopTest::runWebForm(const QString& program, const QStringList& arguments,
                                               const QString& application, const QString& window,
                                               const Action& addressBar)
{
    OutsideApplication app(program, arguments);
    waitUntilDescribed({application, ATSPI_ROLE_PUSH_BUTTON, "Sign in"}, "Sign in");
    auto actions = webFormActions(application, window);
    actions.push_back(addressBar);
    actions.push_back(key(XK_Escape));
    run(program, actions);
}

TEST_F(OutsideApplicationDesktopTest, StepsOnGtkProgramsAndWebPagesAreNamedAsAUserWould)
{
    // Its header bar leaves the window unnamed; the window manager shows the program's name.
    const QString factory = QStringLiteral("gtk3-widget-factory");
    {
        OutsideApplication app("gtk3-widget-factory", {});
        const auto widget = [](AtspiRole role, const QString& name) { return Wanted{"widget", role, name}; };
        waitUntilDescribed(widget(ATSPI_ROLE_CHECK_BOX, "checkbutton"), "checkbutton");
        Action boxAtItsLeft = click(widget(ATSPI_ROLE_CHECK_BOX, "checkbutton"), "AXCheckBox", "checkbutton", factory,
                                    "Check “checkbutton”");
        boxAtItsLeft.at = {0.1, 0.5};
        run("gtk3-widget-factory", {
            boxAtItsLeft,
            click(widget(ATSPI_ROLE_RADIO_BUTTON, "radiobutton"), "AXRadioButton", "radiobutton", factory,
                  "Choose “radiobutton”"),
            click(widget(ATSPI_ROLE_TOGGLE_BUTTON, "togglebutton"), "AXCheckBox", "togglebutton", factory,
                  "Check “togglebutton”"),
            click(widget(ATSPI_ROLE_COMBO_BOX, "Left"), "AXPopUpButton", "Left", factory, "Expand “Left”"),
            click(widget(ATSPI_ROLE_MENU_ITEM, "Right"), "AXMenuItem", "Right", factory, "Choose “Right”"),
            // Read after the list opened over the control.
            clickOnArrival(widget(ATSPI_ROLE_COMBO_BOX, "Middle"), "AXPopUpButton", "Middle", factory,
                           "Expand “Middle”"),
            key(XK_Escape), // the list stays open or not, as the release fell
            click(widget(ATSPI_ROLE_PAGE_TAB, "page 2"), "AXRadioButton", "page 2", factory, "Open “page 2”"),
            click(widget(ATSPI_ROLE_TABLE_CELL, "Andrea"), "AXCell", "Andrea", factory, "Choose “Andrea”"),
            click(widget(ATSPI_ROLE_TOGGLE_BUTTON, "Menu"), "AXMenuButton", "Menu", factory, "Choose “Menu”"),
            click(widget(ATSPI_ROLE_CHECK_BOX, "Slide Pages"), "AXCheckBox", "Slide Pages", factory,
                  "Check “Slide Pages”"),
            quickClick(widget(ATSPI_ROLE_PUSH_BUTTON, "About Widget Factory"), "AXButton", "About Widget Factory",
                       factory, "Click “About Widget Factory”"),
            quickClick({"widget", ATSPI_ROLE_PUSH_BUTTON, "Close", {}, "About GTK Widget Factory"}, "AXButton", "Close",
                       "About GTK Widget Factory", "Click “Close”"),
            click(widget(ATSPI_ROLE_RADIO_BUTTON, "Page 3"), "AXRadioButton", "Page 3", factory, "Choose “Page 3”"),
            click({"widget", ATSPI_ROLE_TEXT, "", "Name…"}, "AXTextField", "Name…", factory, "Click “Name…”"),
            typing("AXTextField", "Name…", factory),
            click(widget(ATSPI_ROLE_TOGGLE_BUTTON, "Open"), "AXMenuButton", "Open", factory, "Choose “Open”"),
            key(XK_Escape),
            click(widget(ATSPI_ROLE_PUSH_BUTTON, "Lock"), "AXButton", "Lock", factory, "Click “Lock”"),
        });
    }
    {
        // A tabbed dialog: the controls of a notebook page lie outside the page's tab.
        OutsideApplication app("gtk3-demo", {"--run=printing"});
        const auto print = [](AtspiRole role, const QString& name) { return Wanted{"gtk3-demo", role, name}; };
        waitUntilDescribed(print(ATSPI_ROLE_CHECK_BOX, "Reverse"), "Reverse");
        run("gtk3-demo", {
            click(print(ATSPI_ROLE_RADIO_BUTTON, "Current Page"), "AXRadioButton", "Current Page", "Print",
                  "Choose “Current Page”"),
            click(print(ATSPI_ROLE_CHECK_BOX, "Reverse"), "AXCheckBox", "Reverse", "Print", "Check “Reverse”"),
            click(print(ATSPI_ROLE_TABLE_CELL, "Print to File"), "AXCell", "Print to File", "Print",
                  "Choose “Print to File”"),
            click(print(ATSPI_ROLE_PAGE_TAB, "Page Setup"), "AXRadioButton", "Page Setup", "Print",
                  "Open “Page Setup”"),
            quickClick(print(ATSPI_ROLE_PUSH_BUTTON, "Cancel"), "AXButton", "Cancel", "Print", "Click “Cancel”"),
        });
    }
    {
        // Fields that only a label beside them names.
        OutsideApplication app("zenity", {"--forms", "--title=Account", "--text=New account",
                                          "--add-entry=First name", "--add-password=Password", "--add-combo=Plan",
                                          "--combo-values=Basic|Pro"});
        const auto form = [](AtspiRole role, const QString& name) { return Wanted{"zenity", role, name}; };
        waitUntilDescribed(form(ATSPI_ROLE_PUSH_BUTTON, "OK"), "OK");
        run("zenity", {
            click(form(ATSPI_ROLE_TEXT, ""), "AXTextField", "First name", "Account", "Click “First name”"),
            typing("AXTextField", "First name", "Account"),
            click(form(ATSPI_ROLE_PASSWORD_TEXT, ""), "AXTextField", "Password", "Account", "Click “Password”"),
            click(form(ATSPI_ROLE_COMBO_BOX, ""), "AXPopUpButton", "Plan", "Account", "Expand “Plan”"),
            click(form(ATSPI_ROLE_MENU_ITEM, "Pro"), "AXMenuItem", "Pro", "Account", "Choose “Pro”"),
            quickClick(form(ATSPI_ROLE_PUSH_BUTTON, "OK"), "AXButton", "OK", "Account", "Click “OK”"),
        });
    }
    {
        QTemporaryDir profile;
        ASSERT_TRUE(profile.isValid());
        const QString window = QStringLiteral("Team sign-up — Mozilla Firefox");
        runWebForm("firefox-esr", test::firefoxArguments(profile.path(), webForm()), "firefox", window,
                   click({"firefox", ATSPI_ROLE_COMBO_BOX, "Search or enter address"}, "AXComboBox",
                         "Search or enter address", window, "Expand “Search or enter address”"));
    }
    {
        QTemporaryDir profile;
        ASSERT_TRUE(profile.isValid());
        const QString window = QStringLiteral("Team sign-up - Chromium");
        runWebForm("chromium", test::chromiumArguments(profile.path(), webForm()), "chromium", window,
                   click({"chromium", ATSPI_ROLE_ENTRY, "Address and search bar"}, "AXTextField",
                         "Address and search bar", window, "Click “Address and search bar”"));
    }

    int right = 0;
    int counted = 0;
    QString report;
    for (const Outcome& outcome : outcomes) {
        if (outcome.action.kind == Action::Kind::key)
            continue;
        ++counted;
        if (outcome.isRight()) {
            ++right;
            continue;
        }
        const ActionTarget got = outcome.step ? outcome.step->target : ActionTarget{};
        report += QStringLiteral("\n  %1: expected %2 | %3 | %4 | %5\n  %6  got      %7 | %8 | %9 | %10 %11")
                      .arg(outcome.application, outcome.action.title, outcome.action.role, outcome.action.label,
                           outcome.action.window, QString(outcome.application.size(), ' '),
                           outcome.step ? outcome.step->title : QString(), got.role.value_or("-"),
                           got.label.value_or("-"), got.windowTitle.value_or("-"), outcome.problem);
    }
    std::printf("%d of %d steps named exactly right%s\n", right, counted, qPrintable(report));
    EXPECT_GE(counted, 40);
    EXPECT_GE(right * 100, counted * 95) << report.toStdString();
}

} // namespace
} // namespace qv
