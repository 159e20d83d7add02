#include "StepSemanticSummary.h"

#include "QVLocalized.h"

#include <gtest/gtest.h>

using namespace qv;
using Source = IntelligenceEvidenceSource;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

CaptureStep step(ActionKind kind, ActionTarget target = {})
{
    return {.id = QUuid::createUuid(), .kind = kind, .target = std::move(target)};
}

} // namespace

TEST(StepSemanticSummary, ActionTargetTakesTheFirstUsableDescription)
{
    const ActionTarget described{.roleDescription = "button", .appName = "Editor", .windowTitle = "Report"};
    const struct {
        const char* name;
        CaptureStep step;
        std::optional<QString> expected;
    } cases[] = {
        {"lines joined, inner runs kept", step(ActionKind::click, {.label = text(" Save  all \r\n\r\nfiles\u2028now ")}),
         "Save  all  files now"},
        {"blank label", step(ActionKind::click, {.label = text(" \n\u3000"), .roleDescription = "button"}), "button"},
        {"then the window", step(ActionKind::click, {.label = "", .roleDescription = "\n", .windowTitle = "Report"}),
         "Report"},
        {"then the application", step(ActionKind::click, {.appName = "Editor"}), "Editor"},
        {"role and identifier never", step(ActionKind::click, {.role = "AXButton", .identifier = "save"}),
         std::nullopt},
        {"shortcut text for a shortcut", [] {
             CaptureStep s = step(ActionKind::shortcut, {.roleDescription = "button"});
             s.keyboardShortcut = text("Ctrl+S");
             return s;
         }(), text("Ctrl+S")},
        {"no shortcut text for a click", [&] {
             CaptureStep s = step(ActionKind::click, described);
             s.keyboardShortcut = text("Ctrl+S");
             return s;
         }(), "button"},
        {"manual with nothing known", step(ActionKind::manual), QVLocalized("intelligence.target.currentScreen")},
        {"dwell with nothing known", step(ActionKind::dwell), std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(StepSemanticSummary::actionTarget(test.step), test.expected) << test.name;

    // 250 characters of two code points each: the limit counts characters.
    const QString accented = text("e\u0301").repeated(250);
    const auto cut = StepSemanticSummary::actionTarget(step(ActionKind::click, {.label = accented}));
    EXPECT_EQ(cut, accented.left(400));
}

TEST(StepSemanticSummary, ObservedResultReadsTheChangeOfTheControl)
{
    const ActionTarget checkBox{.label = "Wrap lines", .role = "AXCheckBox", .identifier = "wrap",
                                .isSelected = false, .bundleID = "org.example.editor"};
    const auto with = [](ActionTarget before, ActionTarget after,
                         std::optional<OutcomeEvidenceKind> evidence = std::nullopt) {
        CaptureStep s = step(ActionKind::click, std::move(before));
        s.outcomeTarget = std::move(after);
        if (evidence)
            s.outcomeEvidence = StepOutcomeEvidence(*evidence, std::nullopt, 0, {}, 1);
        return s;
    };
    ActionTarget ticked = checkBox;
    ticked.isSelected = true;
    ActionTarget unknownBefore = checkBox;
    unknownBefore.isSelected.reset();
    ActionTarget otherControl = ticked;
    otherControl.identifier = "other";
    const ActionTarget disclosure{.role = "AXDisclosureTriangle", .roleDescription = "disclosure triangle",
                                  .isExpanded = true};
    ActionTarget collapsed = disclosure;
    collapsed.isExpanded = false;
    // Unnamed controls are named by their kind in the guide's language, not by the words the
    // recorded program gives their role; a target stored without a role keeps those words.
    const ActionTarget unnamedSwitch{.role = "AXCheckBox", .roleDescription = "toggle button", .subrole = "AXSwitch",
                                     .isSelected = false};
    ActionTarget switchedOn = unnamedSwitch;
    switchedOn.isSelected = true;
    const ActionTarget roleless{.roleDescription = "toggle button", .isSelected = true};
    ActionTarget rolelessOff = roleless;
    rolelessOff.isSelected = false;
    // Controls that become selected without being turned on; an entry of a menu that is.
    const auto selectedNow = [](ActionTarget target) {
        target.isSelected = true;
        return target;
    };
    const ActionTarget menu{.label = "Edit", .role = "AXMenuBarItem", .isSelected = false};
    const ActionTarget cell{.label = "Otto", .role = "AXCell", .isSelected = false};
    const ActionTarget row{.label = "Editing", .role = "AXRow", .isSelected = false};
    const ActionTarget tab{.label = "page 2", .role = "AXRadioButton", .subrole = "AXTabButton", .isSelected = false};
    const ActionTarget checkEntry{.label = "Line Numbers", .role = "AXMenuItem", .subrole = "AXMenuItemCheckbox",
                                  .isSelected = false};
    ActionTarget expandedAndTicked = checkBox;
    expandedAndTicked.isExpanded = false;
    ActionTarget expandedAndTickedAfter = ticked;
    expandedAndTickedAfter.isExpanded = true;

    const struct {
        const char* name;
        CaptureStep step;
        std::optional<QString> expected;
    } cases[] = {
        {"ticked", with(checkBox, ticked), QVLocalized("intelligence.caption.outcome.enabled", QString("Wrap lines"))},
        {"unticked", with(ticked, checkBox),
         QVLocalized("intelligence.caption.outcome.disabled", QString("Wrap lines"))},
        {"selection unknown before", with(unknownBefore, ticked, OutcomeEvidenceKind::inconclusive), std::nullopt},
        {"another control", with(checkBox, otherControl), std::nullopt},
        {"collapsed, named by its kind", with(disclosure, collapsed),
         QVLocalized("intelligence.caption.outcome.collapsed.kind", QVLocalized("controlKind.expander").toLower())},
        {"an unnamed switch turned on, named by its kind", with(unnamedSwitch, switchedOn),
         QVLocalized("intelligence.caption.outcome.enabled.kind", QVLocalized("controlKind.switch").toLower())},
        {"stored without a role, named by the program's words", with(roleless, rolelessOff),
         QVLocalized("intelligence.caption.outcome.disabled", QString("toggle button"))},
        {"a menu that becomes selected is not turned on", with(menu, selectedNow(menu)), std::nullopt},
        {"nor a table cell", with(cell, selectedNow(cell)), std::nullopt},
        {"nor a list row", with(row, selectedNow(row)), std::nullopt},
        {"nor a tab", with(tab, selectedNow(tab)), std::nullopt},
        {"a check entry of a menu is", with(checkEntry, selectedNow(checkEntry)),
         QVLocalized("intelligence.caption.outcome.enabled", QString("Line Numbers"))},
        {"selection before expansion", with(expandedAndTicked, expandedAndTickedAfter),
         QVLocalized("intelligence.caption.outcome.enabled", QString("Wrap lines"))},
        {"another application", with({.bundleID = "a", .windowTitle = "One"}, {.appName = text(" Mail\n"), .bundleID = "b", .windowTitle = "Two"}),
         QVLocalized("intelligence.caption.outcome.app", QString("Mail"))},
        {"another application without a name falls to the window",
         with({.bundleID = "a", .windowTitle = "One"}, {.appName = " ", .bundleID = "b", .windowTitle = "Two"}),
         QVLocalized("intelligence.caption.outcome.window", QString("Two"))},
        {"a window appears", with({.label = "Open"}, {.label = "Open", .windowTitle = "Settings"}),
         QVLocalized("intelligence.caption.outcome.window", QString("Settings"))},
        {"a window goes, evidence decides",
         with({.windowTitle = "Settings"}, {}, OutcomeEvidenceKind::visualChange),
         QVLocalized("intelligence.result.visualChanged")},
        {"canonically equal titles are no change",
         with({.windowTitle = text("Caf\u00e9")}, {.windowTitle = text("Cafe\u0301")}, OutcomeEvidenceKind::navigation),
         QVLocalized("intelligence.result.navigation")},
        {"no outcome target, evidence only",
         [] {
             CaptureStep s = step(ActionKind::click);
             s.outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::noVisibleChange, std::nullopt, 0, {}, 1);
             return s;
         }(),
         QVLocalized("intelligence.result.noVisibleChange")},
        {"inconclusive and nothing else", with({}, {}, OutcomeEvidenceKind::inconclusive), std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(StepSemanticSummary::observedResult(test.step), test.expected) << test.name;
}

TEST(StepSemanticSummary, EvidenceSourcesAreSortedByName)
{
    CaptureStep opaque = step(ActionKind::click, {.label = "", .roleDescription = "button"});
    EXPECT_EQ(StepSemanticSummary::evidenceSources(opaque), std::vector{Source::capturedAction});

    CaptureStep observed = opaque;
    observed.outcomeTarget = ActionTarget{};
    EXPECT_EQ(StepSemanticSummary::evidenceSources(observed), (std::vector{Source::accessibility, Source::capturedAction}));

    CaptureStep full = step(ActionKind::click, {.role = "AXButton"});
    full.outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::visualChange, std::nullopt, 0.5,
                                               {OutcomeEvidenceSource::visual, OutcomeEvidenceSource::accessibility}, 1);
    EXPECT_EQ(StepSemanticSummary::evidenceSources(full),
              (std::vector{Source::accessibility, Source::capturedAction, Source::visualDifference}));

    full.visualEvidence = StepVisualEvidence{};
    EXPECT_EQ(StepSemanticSummary::evidenceSources(full).size(), 3u) << "no frames, no temporal evidence";
    full.visualEvidence->stable = VisualEvidenceFrame("s.png", 1, VisualEvidenceSource::recording, 1);
    EXPECT_EQ(StepSemanticSummary::evidenceSources(full),
              (std::vector{Source::accessibility, Source::capturedAction, Source::temporalFrames,
                           Source::visualDifference}));
}
