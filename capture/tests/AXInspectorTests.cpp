#include "AXInspector.h"
#include "FakeAccessibility.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using test::FakeElement;
using test::makeElement;

class AXInspectorTest : public ::testing::Test {
protected:
    AXInspectorTest()
    {
        service->frontmost = RunningApplication{7, "Editor", "editor"};
        service->running[7] = *service->frontmost;
        service->running[42] = RunningApplication{42, "Fixture", "quillora-capture-fixture"};
        window->strings[AXAttribute::title] = "Preferences";
    }

    std::shared_ptr<test::FakeAccessibilityService> service = std::make_shared<test::FakeAccessibilityService>();
    AXInspector inspector{service};
    std::shared_ptr<FakeElement> window = makeElement("AXWindow");
};

TEST_F(AXInspectorTest, NothingAtThePointGivesTheFrontmostApplicationOnly)
{
    ActionTarget expected;
    expected.appName = "Editor";
    expected.bundleID = "editor";
    EXPECT_EQ(inspector.target({5, 5}), expected);

    service->frontmost.reset();
    EXPECT_EQ(inspector.target({5, 5}), ActionTarget{});
    EXPECT_FALSE(inspector.frontmostWindowFrame());
    EXPECT_FALSE(inspector.isFocusedFieldSecure());
}

TEST_F(AXInspectorTest, TextInsideAButtonDescribesTheButton)
{
    auto group = makeElement("AXGroup", "Actions", window);
    auto button = makeElement("AXButton", {}, group);
    button->strings[AXAttribute::roleDescription] = "push button";
    button->booleans[AXAttribute::enabled] = false;
    button->origin = QPointF(10, 20);
    button->extent = QSizeF(100, 30);
    button->pid = 42;
    button->elements[AXAttribute::window] = window;
    auto text = makeElement("AXStaticText", "Save\nReport", button);
    service->hit = text;

    const ActionTarget target = inspector.target({15, 25});
    EXPECT_EQ(service->lastPoint, QPointF(15, 25));
    EXPECT_EQ(target.role, "AXButton");
    EXPECT_EQ(target.label, "Save Report"); // the button has none: the text's, on one line
    EXPECT_EQ(target.roleDescription, "push button");
    EXPECT_EQ(target.isEnabled, false);
    EXPECT_EQ(target.appName, "Fixture");
    EXPECT_EQ(target.bundleID, "quillora-capture-fixture");
    EXPECT_EQ(target.windowTitle, "Preferences");
    EXPECT_EQ(target.elementFrame, QRectF(10, 20, 100, 30));
    EXPECT_EQ(target.ancestryLabels, QStringList{"Actions"});
}

// A button with nothing but a picture (an info bar's ✕) is named by its tooltip, else by the
// nearest container around it that has a name; never by the window.
TEST_F(AXInspectorTest, AButtonWithoutANameIsNamedByItsTooltipOrItsNearestNamedContainer)
{
    auto bar = makeElement("AXGroup", "Close Infobar", window);
    auto button = makeElement("AXButton", {}, makeElement("AXGroup", {}, bar));
    service->hit = makeElement("AXImage", {}, button);
    EXPECT_EQ(inspector.target({}).label, "Close Infobar");
    EXPECT_EQ(inspector.target({}).ancestryLabels, QStringList{"Close Infobar"});

    button->strings[AXAttribute::help] = "Close this bar";
    EXPECT_EQ(inspector.target({}).label, "Close this bar");

    auto lone = makeElement("AXButton", {}, window);
    service->hit = lone;
    EXPECT_FALSE(inspector.target({}).label);
    // A control of another kind keeps its own (absent) name.
    auto box = makeElement("AXCheckBox", {}, bar);
    service->hit = box;
    EXPECT_FALSE(inspector.target({}).label);
}

// GTK puts a control's tooltip in its description. A control without a title, reached from the
// text it shows, is named by that text; a title of its own, a picture, a field's typed text or a
// press on the control itself keep the other rules.
TEST_F(AXInspectorTest, AControlReachedFromItsShownTextIsNamedByThatTextBeforeItsTooltip)
{
    const QString tooltip = "Open the contents of your desktop in a folder";
    struct Case {
        const char* name;
        QString controlRole;
        std::optional<QString> controlTitle;
        std::optional<QString> controlDescription;
        QString hitRole; // empty: the control itself is hit
        std::map<AXAttribute, QString> hitStrings;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"row showing a label", "AXRow", {}, tooltip, "AXStaticText", {{AXAttribute::title, "Desktop"}}, "Desktop"},
        {"text given as value", "AXButton", "", tooltip, "AXStaticText", {{AXAttribute::value, "Desktop"}}, "Desktop"},
        {"title of its own", "AXRow", "Home", tooltip, "AXStaticText", {{AXAttribute::title, "Desktop"}}, "Home"},
        {"no tooltip", "AXRow", {}, {}, "AXStaticText", {{AXAttribute::title, "Desktop"}}, "Desktop"},
        {"picture", "AXButton", {}, "Close", "AXImage", {{AXAttribute::description, "Icon"}}, "Close"},
        {"picture's name", "AXButton", {}, "Close", "AXStaticText", {{AXAttribute::title, "window-close-symbolic"}}, "Close"},
        {"typed text", "AXTextField", {}, "Search", "AXStaticText", {{AXAttribute::title, "secret words"}}, "Search"},
        {"control hit", "AXRow", {}, tooltip, "", {}, tooltip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto control = makeElement(c.controlRole, c.controlTitle, makeElement("AXList", {}, window));
        if (c.controlDescription)
            control->strings[AXAttribute::description] = *c.controlDescription;
        service->hit = control;
        if (!c.hitRole.isEmpty()) {
            auto hit = makeElement(c.hitRole, {}, makeElement("AXGroup", {}, control));
            hit->strings.insert(c.hitStrings.begin(), c.hitStrings.end());
            service->hit = hit;
        }
        const ActionTarget target = inspector.target({});
        EXPECT_EQ(target.role, c.controlRole);
        EXPECT_EQ(target.label, c.label);
    }
}

// An item of a list without a name of its own, pressed on its icon or found without its words (GTK 4
// finds only the parts some program has asked it about), is named by the first text its parts show,
// not by its tooltip; the words of a control among its parts are that control's.
TEST_F(AXInspectorTest, AnItemPressedBesideItsWordsIsNamedByTheFirstTextItsPartsShow)
{
    const QString tooltip = "Open the contents of your desktop in a folder";
    struct Case {
        const char* name;
        QString role;
        std::optional<QString> title;
        bool onIcon; // else the item itself is hit
        bool ejectButton; // a button with words of its own before the item's words
        int depth; // of the item's words below it
        std::optional<QString> label;
        int picturesBefore = 0; // parts without words before the item's words
    };
    const Case cases[] = {
        {"found without its words", "AXRow", {}, false, false, 3, "Desktop"},
        {"icon pressed", "AXRow", {}, true, false, 3, "Desktop"},
        {"outline row", "AXOutlineRow", {}, true, false, 1, "Desktop"},
        {"a control among the parts", "AXRow", {}, false, true, 3, "Desktop"},
        {"words too deep", "AXRow", {}, false, false, 5, tooltip},
        {"words after too many parts", "AXRow", {}, false, false, 1, tooltip, AXInspector::partSearchLimit},
        {"title of its own", "AXRow", "Home", false, false, 3, "Home"},
        {"not an item", "AXButton", {}, true, false, 3, tooltip},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = makeElement(c.role, c.title, makeElement("AXList", {}, window));
        item->strings[AXAttribute::description] = tooltip;
        std::vector<std::shared_ptr<FakeElement>> parts{item};
        for (int level = 1; level < c.depth; ++level)
            parts.push_back(makeElement("AXGroup", {}, parts.back()));
        const auto inner = parts.back();
        if (c.ejectButton) {
            parts.push_back(makeElement("AXButton", {}, inner));
            parts.push_back(makeElement("AXStaticText", "Eject", parts.back()));
        }
        for (int picture = 0; picture < c.picturesBefore; ++picture)
            parts.push_back(makeElement("AXImage", {}, inner));
        auto icon = makeElement("AXImage", {}, inner);
        auto words = makeElement("AXStaticText", "Desktop", inner);
        service->hit = c.onIcon ? icon : item;

        const ActionTarget target = inspector.target({});
        EXPECT_EQ(target.role, c.role);
        EXPECT_EQ(target.label, c.label);
        if (c.title) {
            EXPECT_EQ(item->childrenReads, 0); // a named item costs no questions about its parts
        }
    }
}

TEST_F(AXInspectorTest, WithoutAnActionableElementTheNearestLabelledOneIsDescribed)
{
    auto group = makeElement("AXGroup", "Outer", window);
    auto heading = makeElement("AXHeading", "Account", group);
    auto area = makeElement("AXScrollArea", "Scroller", heading); // opaque: never a candidate
    auto unlabelled = makeElement("AXImage", {}, area);
    service->hit = unlabelled;
    EXPECT_EQ(inspector.target({}).role, "AXHeading");
    EXPECT_EQ(inspector.target({}).label, "Account");

    // Nothing labelled within reach: the element hit, with its own (absent) label.
    auto lonely = makeElement("AXImage", {}, makeElement("AXGroup", {}, window));
    service->hit = lonely;
    EXPECT_EQ(inspector.target({}).role, "AXImage");
    EXPECT_FALSE(inspector.target({}).label);
}

TEST_F(AXInspectorTest, TheClimbStopsAfterTenElements)
{
    auto button = makeElement("AXButton", "Far", window);
    std::shared_ptr<FakeElement> current = button;
    for (int i = 0; i < 10; ++i)
        current = makeElement("AXGroup", {}, current);
    service->hit = current; // the button is the 11th element counting the hit
    EXPECT_EQ(inspector.target({}).role, "AXGroup");
    service->hit = current->elements[AXAttribute::parent]; // now the 10th
    EXPECT_EQ(inspector.target({}).role, "AXButton");
}

TEST_F(AXInspectorTest, ValuesOfTextControlsAndPasswordsAreNeverLabels)
{
    struct Case {
        QString role;
        QString subrole;
        bool mayRead;
    };
    for (const Case& test : {Case{"AXTextField", "", false}, Case{"AXTextArea", "", false},
                             Case{"AXComboBox", "", false}, Case{"AXButton", "AXSecureTextField", false},
                             Case{"AXPopUpButton", "", true}, Case{"", "", true}}) {
        auto field = makeElement(test.role, {}, window);
        if (!test.subrole.isEmpty())
            field->strings[AXAttribute::subrole] = test.subrole;
        field->strings[AXAttribute::value] = "hunter2";
        service->hit = field;
        const auto label = inspector.target({}).label;
        EXPECT_EQ(label.has_value(), test.mayRead) << test.role.toStdString();
        if (!test.mayRead) {
            EXPECT_EQ(field->valueReads, 0) << test.role.toStdString();
        }
    }
}

TEST_F(AXInspectorTest, LabelRulesTakeTheFirstNonEmptyTextAndTheTitleElement)
{
    auto field = makeElement("AXTextField", {}, window);
    field->strings[AXAttribute::description] = "Search";
    service->hit = field;
    EXPECT_EQ(inspector.target({}).label, "Search");

    // A blank title is still a title: the label is empty and the description is not looked at.
    field->strings[AXAttribute::title] = "  ";
    EXPECT_EQ(inspector.target({}).label, "");

    auto caption = makeElement("AXStaticText", {}, window);
    caption->strings[AXAttribute::value] = "E-mail:";
    auto labelled = makeElement("AXTextField", {}, window);
    labelled->elements[AXAttribute::titleUIElement] = caption;
    service->hit = labelled;
    EXPECT_EQ(inspector.target({}).label, "E-mail:");
    // A title element that is itself a text field lends no value.
    caption->strings[AXAttribute::role] = "AXTextField";
    EXPECT_FALSE(inspector.target({}).label);
}

TEST_F(AXInspectorTest, TheNameOfAPictureIsNeverALabel)
{
    struct Case {
        QString title;
        std::optional<QString> label; // the description "Done" stands behind the title
    };
    for (const Case& test : {Case{"emblem-default-symbolic", "Done"}, Case{"img/Arrow.PNG", "Done"},
                             Case{"logo.svg", "Done"}, Case{"e-mail", "e-mail"}, Case{"Save as…", "Save as…"}}) {
        auto button = makeElement("AXButton", {}, window);
        button->strings[AXAttribute::title] = test.title;
        button->strings[AXAttribute::description] = "Done";
        service->hit = button;
        EXPECT_EQ(inspector.target({}).label, test.label) << test.title.toStdString();
    }
    // Nothing but the picture's name: no label, so the step is named by the control's role.
    auto list = makeElement("AXPopUpButton", {}, window);
    list->strings[AXAttribute::value] = "document-open-symbolic";
    service->hit = list;
    EXPECT_EQ(inspector.target({}).label, std::nullopt);
}

TEST_F(AXInspectorTest, AncestryLabelsSkipRepeatsAndStopAtTheWindow)
{
    auto b = makeElement("AXGroup", "B", window);
    auto a2 = makeElement("AXGroup", "A", b);
    auto a1 = makeElement("AXGroup", "A", a2);
    auto button = makeElement("AXButton", "Go", a1);
    service->hit = button;
    EXPECT_EQ(inspector.target({}).ancestryLabels, (QStringList{"A", "B"}));
}

TEST_F(AXInspectorTest, WindowTitleComesFromTheWindowAttributeElseTheClimb)
{
    auto button = makeElement("AXButton", "Go", makeElement("AXGroup", {}, window));
    service->hit = button;
    EXPECT_EQ(inspector.target({}).windowTitle, "Preferences");
    window->strings[AXAttribute::title] = "";
    EXPECT_EQ(inspector.target({}).windowTitle, ""); // the climb's window with an empty title
    window->strings[AXAttribute::title] = QString(130, QChar('w'));
    button->elements[AXAttribute::window] = window;
    EXPECT_EQ(inspector.target({}).windowTitle, QString(120, QChar('w')) + QChar(0x2026));
}

TEST_F(AXInspectorTest, FramesNeedAPositiveSizeAndUnknownProcessesFallBackToTheFrontmost)
{
    auto button = makeElement("AXButton", "Go", window);
    button->origin = QPointF(1, 2);
    button->extent = QSizeF(0, 10);
    button->pid = 999;
    service->hit = button;
    const ActionTarget target = inspector.target({});
    EXPECT_FALSE(target.elementFrame);
    EXPECT_EQ(target.appName, "Editor");
}

TEST_F(AXInspectorTest, FocusedFieldIsNamedByTheFirstNonEmptyNameNeverByItsValue)
{
    auto app = makeElement("AXApplication");
    service->applications[7] = app;
    auto label = makeElement("AXStaticText", "Team name");
    struct Case {
        const char* name;
        std::map<AXAttribute, QString> strings;
        bool labelledBy;
        std::optional<QString> label;
    };
    const Case cases[] = {
        {"title", {{AXAttribute::title, "Name"}, {AXAttribute::placeholderValue, "Your name"}}, true, "Name"},
        {"empty title, placeholder", {{AXAttribute::title, ""}, {AXAttribute::placeholderValue, "Your name"}}, true,
         "Your name"},
        {"description", {{AXAttribute::title, ""}, {AXAttribute::description, "Where we write"}}, false,
         "Where we write"},
        {"labelled by", {{AXAttribute::title, ""}, {AXAttribute::placeholderValue, ""}}, true, "Team name"},
        {"nothing", {{AXAttribute::title, ""}}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto field = makeElement("AXTextField", {}, window);
        field->strings.insert(c.strings.begin(), c.strings.end());
        field->strings[AXAttribute::value] = "typed text";
        if (c.labelledBy)
            field->elements[AXAttribute::titleUIElement] = label;
        field->pid = 7;
        app->elements[AXAttribute::focusedUIElement] = field;
        const ActionTarget target = inspector.focusedTarget();
        EXPECT_EQ(target.label, c.label);
        EXPECT_EQ(target.windowTitle, "Preferences");
        EXPECT_EQ(field->valueReads, 0);
    }

    // A calculator's display takes the keys and is named after the number it shows: that names
    // nothing; a description of its own still does.
    auto display = makeElement("AXStaticText", "90,817", window);
    display->strings[AXAttribute::value] = "90,817 ";
    display->pid = 7;
    app->elements[AXAttribute::focusedUIElement] = display;
    EXPECT_EQ(inspector.focusedTarget().label, std::nullopt);
    display->strings[AXAttribute::description] = "Result";
    EXPECT_EQ(inspector.focusedTarget().label, "Result");

    auto password = makeElement("AXTextField", "Password", window);
    password->pid = 7;
    app->elements[AXAttribute::focusedUIElement] = password;
    EXPECT_FALSE(inspector.isFocusedFieldSecure());
    password->strings[AXAttribute::subrole] = "AXSecureTextField";
    EXPECT_TRUE(inspector.isFocusedFieldSecure());
}

TEST_F(AXInspectorTest, AClickedFieldWithoutAnyOtherNameIsNamedByItsPlaceholder)
{
    auto field = makeElement("AXTextField", "", window);
    field->strings[AXAttribute::placeholderValue] = "Email address";
    field->strings[AXAttribute::value] = "typed text";
    service->hit = field;
    EXPECT_EQ(inspector.target({}).label, "Email address");
    field->elements[AXAttribute::titleUIElement] = makeElement("AXStaticText", "Email");
    EXPECT_EQ(inspector.target({}).label, "Email");
    EXPECT_EQ(field->valueReads, 0);
}

TEST_F(AXInspectorTest, FrontmostWindowFrameIsTheFocusedElseTheMainWindow)
{
    auto app = makeElement("AXApplication");
    service->applications[7] = app;
    auto main = makeElement("AXWindow");
    main->origin = QPointF(0, 0);
    main->extent = QSizeF(800, 600);
    app->elements[AXAttribute::mainWindow] = main;
    EXPECT_EQ(inspector.frontmostWindowFrame(), QRectF(0, 0, 800, 600));
    auto focused = makeElement("AXWindow");
    focused->origin = QPointF(100, 50);
    focused->extent = QSizeF(300, 200);
    app->elements[AXAttribute::focusedWindow] = focused;
    EXPECT_EQ(inspector.frontmostWindowFrame(), QRectF(100, 50, 300, 200));
}

TEST(AXInspectorCondense, JoinsLinesTrimsAndShortens)
{
    EXPECT_EQ(AXInspector::condense("  two\r\nlines\u2028and  more  ", 60), "two lines and  more");
    EXPECT_EQ(AXInspector::condense(QString(60, QChar('x')), 60), QString(60, QChar('x')));
    EXPECT_EQ(AXInspector::condense(QString(59, QChar('x')) + " yz", 60), QString(59, QChar('x')) + QChar(0x2026));
    // Characters are user-perceived: an emoji with a skin tone is one.
    const QString thumb = QStringLiteral("\U0001F44D\U0001F3FD");
    EXPECT_EQ(AXInspector::condense(thumb.repeated(3), 2), thumb.repeated(2) + QChar(0x2026));
}

} // namespace
} // namespace qv
