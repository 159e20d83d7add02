#include "DocumentPlanner.h"

#include "QVLocalization.h"
#include "QVLocalized.h"
#include "StepSemanticSummary.h"
#include "TestEnvironment.h"

#include <QTimeZone>
#include <cmath>
#include <gtest/gtest.h>

using namespace qv;
using Decision = PlanningDecision;
using Relation = StepFlowRelationKind;

namespace {

const DocumentPlanner kPlanner(1.0);
const QDateTime kStart(QDate(2026, 3, 9), QTime(14, 0), QTimeZone::utc());
const QString kDefaultName = QStringLiteral("Quillora 2026-03-09 14.00.00");

const ActionTarget kSaveButton{.label = "Save", .role = "AXButton", .ancestryLabels = {"Toolbar"},
                               .appName = "Editor", .bundleID = "org.example.editor", .windowTitle = "notes.txt",
                               .elementFrame = QRectF(10, 20, 80, 24)};

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

CaptureStep captured(ActionKind kind, ActionTarget target = kSaveButton, double seconds = 0)
{
    return {.id = QUuid::createUuid(),
            .kind = kind,
            .target = std::move(target),
            .capturedAt = kStart.addMSecs(qint64(seconds * 1000)),
            .title = QStringLiteral("Click “Save”")};
}

CaptureStep withShortcut(CaptureStep step, std::optional<QString> shortcut)
{
    step.keyboardShortcut = std::move(shortcut);
    return step;
}

CaptureSession sessionOf(std::vector<CaptureStep> steps, QString name = kDefaultName)
{
    return {.id = QUuid::createUuid(), .name = std::move(name), .createdAt = kStart, .steps = std::move(steps)};
}

const StepPlanningResult& resultFor(const DocumentPlan& plan, const QUuid& id)
{
    const auto found = std::find_if(plan.results.begin(), plan.results.end(),
                                    [&](const StepPlanningResult& result) { return result.stepID == id; });
    EXPECT_NE(found, plan.results.end());
    return *found;
}

std::optional<StepFlowRelation> relationOf(const CaptureStep& step)
{
    return step.intelligence ? step.intelligence->flowRelation : std::nullopt;
}

StepIntelligence intelligence(IntelligenceSource source, std::optional<QString> reason = std::nullopt,
                              std::optional<StepFlowRelation> relation = std::nullopt)
{
    return StepIntelligence(source, 0.4, std::move(reason), std::nullopt, std::nullopt, relation, {});
}

} // namespace

TEST(DocumentPlanner, DecidesByTheFirstRuleThatApplies)
{
    ActionTarget disabled = kSaveButton;
    disabled.isEnabled = false;
    const ActionTarget selectedTab{.label = "General", .role = "AXRadioButton", .isSelected = true};
    ActionTarget disabledSelectedTab = selectedTab;
    disabledSelectedTab.isEnabled = false;
    ActionTarget tabSelectionUnknown = selectedTab;
    tabSelectionUnknown.isSelected.reset();
    const ActionTarget selectedTabGroup{.role = "AXTabGroup", .isSelected = true};
    const ActionTarget checkBox{.label = "Wrap", .role = "AXCheckBox"};
    const auto confirmedUnchanged = [](ActionTarget target) {
        CaptureStep step = captured(ActionKind::click, std::move(target));
        step.isOutcomeUnchangedConfirmed = true;
        return step;
    };

    const struct {
        const char* name;
        CaptureStep step;
        Decision decision;
        double confidence;
        const char* reasonKey;
    } cases[] = {
        {"scroll", captured(ActionKind::scroll), Decision::skipNavigation, 1.0, "intelligence.reason.navigation"},
        {"scroll on a disabled control", captured(ActionKind::scroll, disabled), Decision::skipNavigation, 1.0,
         "intelligence.reason.navigation"},
        {"disabled click", captured(ActionKind::click, disabled), Decision::skipDisabled, 0.99,
         "intelligence.reason.disabled"},
        {"disabled middle click", captured(ActionKind::middleClick, disabled), Decision::skipDisabled, 0.99,
         "intelligence.reason.disabled"},
        {"disabled drag", captured(ActionKind::drag, disabled), Decision::skipDisabled, 0.99,
         "intelligence.reason.disabled"},
        {"typing into a disabled field", captured(ActionKind::typing, disabled), Decision::keep, 0.94, nullptr},
        {"disabled selected tab", captured(ActionKind::click, disabledSelectedTab), Decision::skipDisabled, 0.99,
         "intelligence.reason.disabled"},
        {"selected tab", captured(ActionKind::click, selectedTab), Decision::skipAlreadySelected, 0.97,
         "intelligence.reason.alreadySelected"},
        {"selected tab group", captured(ActionKind::click, selectedTabGroup), Decision::skipAlreadySelected, 0.97,
         "intelligence.reason.alreadySelected"},
        {"tab without selection state", captured(ActionKind::click, tabSelectionUnknown), Decision::keep, 0.94,
         nullptr},
        {"right click on a selected tab", captured(ActionKind::rightClick, selectedTab), Decision::keep, 0.94, nullptr},
        {"unchanged check box", confirmedUnchanged(checkBox), Decision::skipConfirmedNoChange, 0.96,
         "intelligence.reason.confirmedNoChange"},
        {"unchanged button", confirmedUnchanged(kSaveButton), Decision::keep, 0.94, nullptr},
        {"manual shot", captured(ActionKind::manual), Decision::keep, 1.0, nullptr},
        {"empty identifier counts as present", captured(ActionKind::click, {.identifier = ""}), Decision::keep, 0.98,
         nullptr},
        {"label only", captured(ActionKind::click, {.label = "Save"}), Decision::keep, 0.55, nullptr},
        {"role only", captured(ActionKind::click, {.role = "AXButton"}), Decision::keep, 0.78, nullptr},
        {"nothing known", captured(ActionKind::click, {}), Decision::keep, 0.55, nullptr},
    };
    for (const auto& test : cases) {
        const DocumentPlan plan = kPlanner.plan(sessionOf({test.step}));
        ASSERT_EQ(plan.results.size(), 1u) << test.name;
        const StepPlanningResult& result = plan.results.front();
        const CaptureStep& planned = plan.session.steps.front();
        EXPECT_EQ(result.decision, test.decision) << test.name;
        EXPECT_EQ(result.confidence, test.confidence) << test.name;
        EXPECT_EQ(planned.isSkipped, test.decision != Decision::keep) << test.name;
        EXPECT_EQ(result.generatedCaption, !planned.isSkipped) << test.name;
        EXPECT_EQ(planned.caption.isEmpty(), planned.isSkipped) << test.name;
        ASSERT_TRUE(planned.intelligence) << test.name;
        EXPECT_EQ(planned.intelligence->source, IntelligenceSource::local) << test.name;
        EXPECT_EQ(planned.intelligence->confidence, test.confidence) << test.name;
        const std::optional<QString> reason =
            test.reasonKey ? std::optional(QVLocalized(QString::fromLatin1(test.reasonKey))) : std::nullopt;
        EXPECT_EQ(planned.intelligence->reason, reason) << test.name;
        EXPECT_EQ(planned.intelligence->actionTarget, StepSemanticSummary::actionTarget(planned)) << test.name;
        EXPECT_EQ(planned.intelligence->evidenceSources, StepSemanticSummary::evidenceSources(planned)) << test.name;
    }
}

TEST(DocumentPlanner, SkipsTheSameActionOnTheSameControlWithinTheWindow)
{
    const auto frameAt = [](double x, double y) {
        ActionTarget target = kSaveButton;
        target.elementFrame = QRectF(x, y, 80, 24);
        return target;
    };
    ActionTarget composed = kSaveButton;
    composed.label = text("Caf\u00e9");
    ActionTarget decomposed = kSaveButton;
    decomposed.label = text("Cafe\u0301");
    ActionTarget otherAncestry = kSaveButton;
    otherAncestry.ancestryLabels = {"Menu"};
    CaptureStep captioned = captured(ActionKind::click, kSaveButton, 0.5);
    captioned.caption = "Save again.";
    CaptureStep marked = captured(ActionKind::click, kSaveButton, 0.5);
    marked.annotations.push_back({.id = QUuid::createUuid(), .kind = AnnotationKind::arrow});

    const struct {
        const char* name;
        CaptureStep first, second;
        bool duplicate;
    } cases[] = {
        {"half a second apart", captured(ActionKind::click), captured(ActionKind::click, kSaveButton, 0.5), true},
        {"exactly the window apart", captured(ActionKind::click), captured(ActionKind::click, kSaveButton, 1.0), true},
        {"beyond the window", captured(ActionKind::click), captured(ActionKind::click, kSaveButton, 1.5), false},
        {"captured earlier", captured(ActionKind::click, kSaveButton, 1.0), captured(ActionKind::click), false},
        {"another kind", captured(ActionKind::click), captured(ActionKind::doubleClick, kSaveButton, 0.5), false},
        {"typing is never a duplicate", captured(ActionKind::typing), captured(ActionKind::typing, kSaveButton, 0.5),
         false},
        {"drag is never a duplicate", captured(ActionKind::drag), captured(ActionKind::drag, kSaveButton, 0.5), false},
        {"dwell", captured(ActionKind::dwell), captured(ActionKind::dwell, kSaveButton, 0.5), true},
        {"same shortcut", withShortcut(captured(ActionKind::shortcut), text("Ctrl+S")),
         withShortcut(captured(ActionKind::shortcut, kSaveButton, 0.5), text("Ctrl+S")), true},
        {"another shortcut", withShortcut(captured(ActionKind::shortcut), text("Ctrl+S")),
         withShortcut(captured(ActionKind::shortcut, kSaveButton, 0.5), text("Ctrl+C")), false},
        {"with a caption", captured(ActionKind::click), captioned, false},
        {"with a mark", captured(ActionKind::click), marked, false},
        {"frames rounding alike", captured(ActionKind::click, frameAt(10.4, 20.5)),
         captured(ActionKind::click, frameAt(10.2, 20.6), 0.5), true},
        {"frames rounding apart", captured(ActionKind::click, frameAt(10.5, 20)),
         captured(ActionKind::click, frameAt(10.4, 20), 0.5), false},
        {"negative halves round away from zero", captured(ActionKind::click, frameAt(-10.5, 0)),
         captured(ActionKind::click, frameAt(-10.6, 0), 0.5), true},
        {"frames read with undefined coordinates", captured(ActionKind::click, frameAt(std::nan(""), 1e300)),
         captured(ActionKind::click, frameAt(std::nan(""), 1e300), 0.5), true},
        {"canonically equal labels", captured(ActionKind::click, composed),
         captured(ActionKind::click, decomposed, 0.5), true},
        {"another ancestry", captured(ActionKind::click), captured(ActionKind::click, otherAncestry, 0.5), false},
    };
    for (const auto& test : cases) {
        const DocumentPlan plan = kPlanner.plan(sessionOf({test.first, test.second}));
        const CaptureStep& second = plan.session.steps[1];
        EXPECT_EQ(resultFor(plan, second.id).decision, test.duplicate ? Decision::skipDuplicate : Decision::keep)
            << test.name;
        EXPECT_EQ(second.isSkipped, test.duplicate) << test.name;
        if (test.duplicate) {
            EXPECT_EQ(resultFor(plan, second.id).confidence, 0.98) << test.name;
            EXPECT_EQ(second.intelligence->reason, QVLocalized("intelligence.reason.duplicate")) << test.name;
            EXPECT_EQ(relationOf(second), (StepFlowRelation{Relation::duplicates, test.first.id})) << test.name;
        } else if (!second.isSkipped) {
            EXPECT_EQ(relationOf(second), (StepFlowRelation{Relation::continues, test.first.id})) << test.name;
        }
    }
}

TEST(DocumentPlanner, ComparesADuplicateWithThePrecedingShownStepAcrossTextBlocks)
{
    const CaptureStep first = captured(ActionKind::click);
    const CaptureStep note = CaptureStep::textBlock(ActionKind::note, "Note", "Between", QUuid::createUuid());
    const CaptureStep second = captured(ActionKind::click, kSaveButton, 0.5);
    const CaptureStep third = captured(ActionKind::click, kSaveButton, 1.2); // 0.7 s after the second
    const DocumentPlan plan = kPlanner.plan(sessionOf({first, note, second, third}));

    EXPECT_EQ(plan.results.size(), 3u) << "text blocks get no result";
    EXPECT_EQ(plan.session.steps[1], note) << "text blocks are left as they are";
    EXPECT_EQ(resultFor(plan, second.id).decision, Decision::skipDuplicate);
    // The skipped second step is no longer the one to compare with: 1.2 s after the first.
    EXPECT_EQ(resultFor(plan, third.id).decision, Decision::keep);
    EXPECT_EQ(relationOf(plan.session.steps[3]), (StepFlowRelation{Relation::continues, first.id}));
}

TEST(DocumentPlanner, ReplanningKeepsAnEarlierSkipExplained)
{
    const CaptureStep first = captured(ActionKind::click);
    const CaptureStep repeat = captured(ActionKind::click, kSaveButton, 0.5);
    const DocumentPlan once = kPlanner.plan(sessionOf({first, repeat}));

    // The live capture appends a step and plans the whole session again.
    CaptureSession grown = once.session;
    grown.steps.push_back(captured(ActionKind::typing, {.label = "Name"}, 3));
    const DocumentPlan twice = kPlanner.plan(grown);

    const CaptureStep& replanned = twice.session.steps[1];
    EXPECT_TRUE(replanned.isSkipped);
    EXPECT_EQ(resultFor(twice, repeat.id).decision, Decision::skipDuplicate);
    EXPECT_EQ(replanned.intelligence, once.session.steps[1].intelligence);
    EXPECT_TRUE(replanned.caption.isEmpty());

    // Planning is stable: a planned session planned again comes out the same.
    EXPECT_EQ(kPlanner.plan(twice.session).session.steps, twice.session.steps);
}

TEST(DocumentPlanner, NeverUnskipsAStep)
{
    // Skipped by the cloud model: no rule skips it, yet it stays skipped and gets no caption.
    CaptureStep skipped = captured(ActionKind::click, {.label = "Help", .role = "AXButton"});
    skipped.isSkipped = true;
    skipped.intelligence = intelligence(IntelligenceSource::cloud, "Not needed");
    const DocumentPlan plan = kPlanner.plan(sessionOf({captured(ActionKind::click), skipped}));
    const CaptureStep& planned = plan.session.steps[1];
    EXPECT_TRUE(planned.isSkipped);
    EXPECT_TRUE(planned.caption.isEmpty());
    EXPECT_FALSE(resultFor(plan, skipped.id).generatedCaption);
}

TEST(DocumentPlanner, LeavesProtectedAndAuthoredStepsAloneButRefreshesLocalRelations)
{
    const CaptureStep first = captured(ActionKind::click);
    // Included by the author during the capture: a duplicate, but protected.
    CaptureStep included = captured(ActionKind::click, kSaveButton, 0.5);
    included.intelligence = intelligence(IntelligenceSource::local, "Earlier reason",
                                         StepFlowRelation{Relation::starts});
    // Edited by the author: attributed, never replanned, relation kept.
    CaptureStep edited = captured(ActionKind::click, {.label = "Disabled", .isEnabled = false}, 0.7);
    edited.caption = "Mine.";
    edited.intelligence = intelligence(IntelligenceSource::author, "Edited", StepFlowRelation{Relation::duplicates});
    const CaptureStep repeat = captured(ActionKind::click, kSaveButton, 0.9);

    const DocumentPlan plan = kPlanner.plan(sessionOf({first, included, edited, repeat}), {included.id});

    const StepPlanningResult& includedResult = resultFor(plan, included.id);
    EXPECT_EQ(includedResult.decision, Decision::keep);
    EXPECT_EQ(includedResult.confidence, 0.94);
    EXPECT_FALSE(includedResult.generatedCaption);
    const CaptureStep& plannedIncluded = plan.session.steps[1];
    EXPECT_TRUE(plannedIncluded.caption.isEmpty());
    EXPECT_FALSE(plannedIncluded.isSkipped);
    EXPECT_EQ(plannedIncluded.intelligence->reason, "Earlier reason");
    EXPECT_EQ(relationOf(plannedIncluded), (StepFlowRelation{Relation::continues, first.id}));

    EXPECT_EQ(plan.session.steps[2], edited);
    EXPECT_EQ(resultFor(plan, edited.id).decision, Decision::keep);

    // The authored step is the one the next step is compared with; it differs, so nothing repeats.
    EXPECT_EQ(resultFor(plan, repeat.id).decision, Decision::keep);
    EXPECT_EQ(relationOf(plan.session.steps[3]), (StepFlowRelation{Relation::continues, edited.id}));
}

TEST(DocumentPlanner, RelatesEachStepToTheFlow)
{
    ActionTarget disabled = kSaveButton;
    disabled.isEnabled = false;
    const CaptureStep firstScroll = captured(ActionKind::scroll);
    const CaptureStep opened = captured(ActionKind::click, {.label = "Open"}, 2);
    const CaptureStep secondScroll = captured(ActionKind::scroll, kSaveButton, 4);
    const CaptureStep note = CaptureStep::textBlock(ActionKind::note, "Note", "", QUuid::createUuid());
    const CaptureStep blocked = captured(ActionKind::click, disabled, 6);
    const CaptureStep saved = captured(ActionKind::click, kSaveButton, 8);
    const CaptureStep lastScroll = captured(ActionKind::scroll, kSaveButton, 10);

    const DocumentPlan plan =
        kPlanner.plan(sessionOf({firstScroll, opened, secondScroll, note, blocked, saved, lastScroll}));
    const auto& steps = plan.session.steps;
    EXPECT_EQ(relationOf(steps[0]), (StepFlowRelation{Relation::navigationFor, opened.id}));
    EXPECT_EQ(relationOf(steps[1]), (StepFlowRelation{Relation::starts}));
    EXPECT_EQ(relationOf(steps[2]), (StepFlowRelation{Relation::navigationFor, saved.id}));
    EXPECT_EQ(relationOf(steps[3]), std::nullopt);
    EXPECT_EQ(relationOf(steps[4]), (StepFlowRelation{Relation::doesNotAdvance, opened.id}));
    EXPECT_EQ(relationOf(steps[5]), (StepFlowRelation{Relation::continues, opened.id}));
    EXPECT_EQ(relationOf(steps[6]), (StepFlowRelation{Relation::navigationFor}));
}

TEST(DocumentPlanner, CaptionsKeptStepsByKind)
{
    const auto dragged = [](ActionTarget target, std::optional<ActionTarget> dropTarget, bool moved = true) {
        CaptureStep step = captured(ActionKind::drag, std::move(target));
        step.displayFrame = QRectF(0, 0, 1920, 1080);
        step.actionPoint = QPointF(100, 100);
        if (moved)
            step.dragEndPoint = QPointF(600, 100);
        step.outcomeTarget = std::move(dropTarget);
        return step;
    };
    const auto typed = [](std::optional<QString> label, std::optional<TypingIntent> intent) {
        CaptureStep step = captured(ActionKind::typing, {.label = std::move(label), .role = "AXTextField"});
        step.typingIntent = intent;
        return step;
    };
    const auto shortcut = [](std::optional<QString> keys) {
        return withShortcut(captured(ActionKind::shortcut, {.label = "", .role = "AXWindow"}), std::move(keys));
    };
    CaptureStep opensWindow = captured(ActionKind::click, {.label = "Preferences", .role = "AXMenuItem"});
    opensWindow.outcomeTarget = ActionTarget{.label = "Preferences", .role = "AXMenuItem", .windowTitle = "Settings"};
    const QString title = QStringLiteral("Click “Save”");
    const QString right = QVLocalized("intelligence.drag.direction.right");

    const struct {
        const char* name;
        CaptureStep step;
        QString caption;
    } cases[] = {
        {"click", captured(ActionKind::click), QVLocalized("intelligence.caption.fromTitle", title)},
        {"right click", captured(ActionKind::rightClick), QVLocalized("intelligence.caption.fromTitle", title)},
        {"observed result first", opensWindow, QVLocalized("intelligence.caption.outcome.window", QString("Settings"))},
        {"drag without a move", dragged({.label = "File"}, std::nullopt, false),
         QVLocalized("intelligence.caption.fromTitle", title)},
        {"drag of nothing named", dragged({.label = " "}, std::nullopt), QVLocalized("intelligence.caption.drag", right)},
        {"drag onto a destination", dragged({.label = text(" File\n")}, ActionTarget{.label = "Trash"}),
         QVLocalized("intelligence.caption.drag.destination", QString("File"), right, QString("Trash"))},
        {"drag onto itself", dragged({.label = "File"}, ActionTarget{.label = text("File ")}),
         QVLocalized("intelligence.caption.drag.labelled", right, QString("File"))},
        {"typing", typed(std::nullopt, std::nullopt), QVLocalized("intelligence.caption.typing")},
        {"typing into an empty label", typed("", TypingIntent::text), QVLocalized("intelligence.caption.typing")},
        {"typing into a field", typed(text(" Name "), TypingIntent::text),
         QVLocalized("intelligence.caption.typing.labelled", text(" Name "))},
        {"deleting", typed(std::nullopt, TypingIntent::delete_), QVLocalized("intelligence.caption.typing.delete")},
        {"deleting in a field", typed("Name", TypingIntent::delete_),
         QVLocalized("intelligence.caption.typing.delete.labelled", QString("Name"))},
        {"save", shortcut(text("Ctrl+S")), QVLocalized("intelligence.caption.shortcut.save", text("Ctrl+S"))},
        {"copy", shortcut(text("Ctrl+C")), QVLocalized("intelligence.caption.shortcut.copy", text("Ctrl+C"))},
        {"paste", shortcut(text("Ctrl+V")), QVLocalized("intelligence.caption.shortcut.paste", text("Ctrl+V"))},
        {"undo", shortcut(text("Ctrl+Z")), QVLocalized("intelligence.caption.shortcut.undo", text("Ctrl+Z"))},
        {"redo", shortcut(text("Ctrl+Shift+Z")), QVLocalized("intelligence.caption.shortcut.redo", text("Ctrl+Shift+Z"))},
        {"save with more keys", shortcut(text("Ctrl+Alt+S")), QVLocalized("intelligence.caption.shortcut", text("Ctrl+Alt+S"))},
        {"Super is no Ctrl here", shortcut(text("Super+S")), QVLocalized("intelligence.caption.shortcut", text("Super+S"))},
        // Guides captured before wrote combinations with symbols.
        {"stored save", shortcut(text("⌘S")), QVLocalized("intelligence.caption.shortcut.save", text("⌘S"))},
        {"stored redo", shortcut(text("⇧⌘Z")), QVLocalized("intelligence.caption.shortcut.redo", text("⇧⌘Z"))},
        {"stored save with Control", shortcut(text("⌃S")), QVLocalized("intelligence.caption.shortcut.save", text("⌃S"))},
        {"stored redo with Control", shortcut(text("⌃⇧Z")), QVLocalized("intelligence.caption.shortcut.redo", text("⌃⇧Z"))},
        {"empty shortcut", shortcut(""), QVLocalized("intelligence.caption.fromTitle", title)},
        {"no shortcut", shortcut(std::nullopt), QVLocalized("intelligence.caption.fromTitle", title)},
        {"manual", captured(ActionKind::manual), QVLocalized("intelligence.caption.manual")},
        {"dwell", captured(ActionKind::dwell, {.label = ""}), QVLocalized("intelligence.caption.dwell")},
        {"dwell over a control", captured(ActionKind::dwell, {.label = "Help"}),
         QVLocalized("intelligence.caption.dwell.labelled", QString("Help"))},
    };
    for (const auto& test : cases) {
        const DocumentPlan plan = kPlanner.plan(sessionOf({test.step}));
        EXPECT_EQ(plan.session.steps.front().caption, test.caption) << test.name;
        EXPECT_TRUE(plan.results.front().generatedCaption) << test.name;
    }

    // The texts are the active language's, with the arguments in place.
    EXPECT_EQ(QVLocalized("intelligence.caption.shortcut.save", text("Ctrl+S")), text("Press Ctrl+S to save."));
    EXPECT_EQ(QVLocalized("intelligence.caption.drag.destination", QString("File"), right, QString("Trash")),
              text("Drag “File” to the right onto “Trash”."));

    // A caption already there stays.
    CaptureStep captioned = captured(ActionKind::click);
    captioned.caption = "Written by hand.";
    const DocumentPlan plan = kPlanner.plan(sessionOf({captioned}));
    EXPECT_EQ(plan.session.steps.front().caption, "Written by hand.");
    EXPECT_FALSE(plan.results.front().generatedCaption);
}

TEST(DocumentPlanner, WritesTextsInTheLanguageActiveAtPlanningTime)
{
    test::storeLanguageChoice("ja");
    QVLocalization::reload();
    const DocumentPlan plan =
        kPlanner.plan(sessionOf({withShortcut(captured(ActionKind::shortcut), text("Ctrl+S")), captured(ActionKind::scroll)}));
    EXPECT_EQ(plan.session.steps[0].caption, text("Ctrl+S を押して保存します。"));
    EXPECT_EQ(plan.session.steps[1].intelligence->reason,
              text("スクロールは表示を動かすだけです。行き先は次のステップで分かります。"));
    EXPECT_EQ(plan.session.name, text("Editor – notes.txt"));
    test::storeLanguageChoice("en");
    QVLocalization::reload();
}

TEST(DocumentPlanner, SuggestsANameOnlyWhileTheNameIsADefaultOrItsOwn)
{
    const auto at = [](std::optional<QString> app, std::optional<QString> window) {
        return captured(ActionKind::click, {.label = "Go", .appName = std::move(app), .windowTitle = std::move(window)});
    };
    // Characters of two code units each: the cuts count characters.
    const QString accentedA = text("a\u0301");
    const QString accentedW = text("w\u0301");
    const QString appWindow = QVLocalized("intelligence.documentName.appWindow", QString("Notes"), QString("Shopping list"));
    const struct {
        const char* name;
        QString sessionName;
        std::optional<IntelligenceSource> source;
        std::vector<CaptureStep> steps;
        QString expectedName;
        std::optional<IntelligenceSource> expectedSource;
    } cases[] = {
        {"default name", kDefaultName, std::nullopt, {at("Notes", text("Shopping \u3000\n list "))}, appWindow,
         IntelligenceSource::local},
        {"former default name", "Vantrell 2025-01-01 10.00.00", std::nullopt, {at("Notes", "Shopping list")},
         appWindow, IntelligenceSource::local},
        {"window named like the application", kDefaultName, std::nullopt, {at("Notes", "notes")}, "notes",
         IntelligenceSource::local},
        {"application only", kDefaultName, std::nullopt, {at("Finder", " \n")}, "Finder", IntelligenceSource::local},
        {"window only", kDefaultName, std::nullopt, {at(std::nullopt, "Inbox")}, "Inbox", IntelligenceSource::local},
        {"nothing to name it after", kDefaultName, std::nullopt, {at(std::nullopt, std::nullopt)}, kDefaultName,
         std::nullopt},
        // A key pressed while the desktop's panel had the focus belongs to no application.
        {"a first step of no application", kDefaultName, std::nullopt,
         {at(std::nullopt, std::nullopt), at("Notes", "Shopping list")}, appWindow, IntelligenceSource::local},
        {"suggested before", "Old suggestion", IntelligenceSource::local, {at("Notes", "Shopping list")}, appWindow,
         IntelligenceSource::local},
        {"typed by the author", "Filing expenses", std::nullopt, {at("Notes", "Shopping list")}, "Filing expenses",
         std::nullopt},
        {"the author's name that looks like a default", "Quillora setup", IntelligenceSource::author,
         {at("Notes", "Shopping list")}, "Quillora setup", IntelligenceSource::author},
        {"the cloud model's name", "Filing expenses", IntelligenceSource::cloud, {at("Notes", "Shopping list")},
         "Filing expenses", IntelligenceSource::cloud},
        {"the cloud model's name that begins like a default", "Quillora tour", IntelligenceSource::cloud,
         {at("Notes", "Shopping list")}, appWindow, IntelligenceSource::local},
        {"prefix without its space", "Quillora-notes", std::nullopt, {at("Notes", "Shopping list")}, "Quillora-notes",
         std::nullopt},
        {"first shown step", kDefaultName, std::nullopt,
         {captured(ActionKind::scroll, {.appName = "Skipped"}), at("Notes", "Shopping list")}, appWindow,
         IntelligenceSource::local},
        {"only text blocks", kDefaultName, std::nullopt,
         {CaptureStep::textBlock(ActionKind::section, "Start", "", QUuid::createUuid())}, kDefaultName, std::nullopt},
        {"long parts are cut", kDefaultName, std::nullopt, {at(accentedA.repeated(100), accentedW.repeated(100))},
         accentedA.repeated(80) + text(" – ") + accentedW.repeated(37), IntelligenceSource::local},
    };
    for (const auto& test : cases) {
        CaptureSession session = sessionOf(test.steps, test.sessionName);
        session.nameIntelligenceSource = test.source;
        const DocumentPlan plan = kPlanner.plan(session);
        EXPECT_EQ(plan.session.name, test.expectedName) << test.name;
        EXPECT_EQ(plan.session.nameIntelligenceSource, test.expectedSource) << test.name;
    }
    EXPECT_EQ(kPlanner.plan(sessionOf({at(accentedA.repeated(100), std::nullopt)})).session.name,
              accentedA.repeated(80));
}

TEST(DocumentPlanner, RegenerateClearsEverythingWhileRebuildKeepsTheAuthorsWork)
{
    const CaptureStep first = captured(ActionKind::click);
    CaptureStep authorSkipped = captured(ActionKind::click, {.label = "Help", .role = "AXButton"}, 3);
    authorSkipped.isSkipped = true;
    authorSkipped.caption = "Not needed.";
    authorSkipped.intelligence = intelligence(IntelligenceSource::author, "Edited");
    CaptureStep protectedStep = captured(ActionKind::click, {.label = "Send", .role = "AXButton"}, 6);
    protectedStep.caption = "Kept as it is.";
    CaptureStep cloudSkipped = captured(ActionKind::click, {.label = "Close", .role = "AXButton"}, 9);
    cloudSkipped.isSkipped = true;
    cloudSkipped.caption = "Closes it.";
    cloudSkipped.intelligence = intelligence(IntelligenceSource::cloud, "Not needed");
    const CaptureStep note = CaptureStep::textBlock(ActionKind::note, "Note", "Text", QUuid::createUuid());
    CaptureSession session = sessionOf({first, authorSkipped, protectedStep, cloudSkipped, note}, "Filing expenses");
    session.nameIntelligenceSource = IntelligenceSource::author;

    const DocumentPlan regenerated = kPlanner.regenerate(session);
    for (std::size_t i = 0; i < 4; ++i) {
        const CaptureStep& step = regenerated.session.steps[i];
        EXPECT_FALSE(step.isSkipped) << i;
        EXPECT_EQ(step.caption, QVLocalized("intelligence.caption.fromTitle", step.title)) << i;
        EXPECT_EQ(step.intelligence->source, IntelligenceSource::local) << i;
    }
    EXPECT_EQ(regenerated.session.steps[4], note);
    EXPECT_EQ(regenerated.session.name, text("Editor – notes.txt"));
    EXPECT_EQ(regenerated.session.nameIntelligenceSource, IntelligenceSource::local);
    EXPECT_EQ(session.steps[1], authorSkipped) << "the input is not changed";

    const DocumentPlan rebuilt = kPlanner.rebuild(session, {protectedStep.id});
    EXPECT_EQ(rebuilt.session.steps[1], authorSkipped);
    EXPECT_EQ(rebuilt.session.steps[2].caption, "Kept as it is.");
    EXPECT_EQ(rebuilt.session.steps[2].intelligence, std::nullopt) << "a protected step is not planned";
    EXPECT_FALSE(rebuilt.session.steps[3].isSkipped);
    EXPECT_EQ(rebuilt.session.steps[3].caption, QVLocalized("intelligence.caption.fromTitle", cloudSkipped.title));
    EXPECT_EQ(rebuilt.session.steps[4], note);
    EXPECT_EQ(rebuilt.session.name, "Filing expenses");

    EXPECT_EQ(kPlanner.refine(session).steps, kPlanner.plan(session).session.steps);
}

TEST(DocumentPlanner, CodesPlanningResults)
{
    const StepPlanningResult result{QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"),
                                    Decision::skipDuplicate, 0.98, false};
    EXPECT_EQ(json::toCompactJson(result.toJson()),
              R"({"confidence":0.98,"decision":"skipDuplicate","generatedCaption":false,"stepID":"6F9619FF-8B86-D011-B42D-00C04FC964FF"})");
    EXPECT_EQ(StepPlanningResult::fromJson(result.toJson()), result);
    for (const char* bad :
         {R"({"stepID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","decision":"skip","confidence":1,"generatedCaption":true})",
          R"({"stepID":"6F9619FF-8B86-D011-B42D-00C04FC964FF","decision":"keep","confidence":1})"}) {
        EXPECT_THROW(StepPlanningResult::fromJson(json::parse(bad)), json::DecodingError) << bad;
    }
}
