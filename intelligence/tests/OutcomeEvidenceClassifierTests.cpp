#include "OutcomeEvidenceClassifier.h"

#include <gtest/gtest.h>

using namespace qv;
using Kind = OutcomeEvidenceKind;
using Source = OutcomeEvidenceSource;

namespace {

const QRectF kRegion(10, 20, 300, 40);

CaptureStep click(ActionTarget target, std::optional<ActionTarget> after = std::nullopt, bool confirmedUnchanged = false)
{
    return {.id = QUuid::createUuid(),
            .kind = ActionKind::click,
            .target = std::move(target),
            .outcomeTarget = std::move(after),
            .isOutcomeUnchangedConfirmed = confirmedUnchanged};
}

} // namespace

TEST(OutcomeEvidenceClassifier, ClampsItsSettingsAndTheObservation)
{
    EXPECT_EQ(OutcomeEvidenceClassifier(5).visibleChangeThreshold(), 1);
    EXPECT_EQ(OutcomeEvidenceClassifier(-1).visibleChangeThreshold(), 0);
    EXPECT_EQ(VisualChangeObservation(kRegion, 1.7).changedPixelRatio, 1);
    EXPECT_EQ(VisualChangeObservation(std::nullopt, -0.5).changedPixelRatio, 0);
    EXPECT_EQ(VisualChangeObservation(std::nullopt, std::nan("")).changedPixelRatio, 0);
}

TEST(OutcomeEvidenceClassifier, ClassifiesByTheFirstRuleThatApplies)
{
    const ActionTarget checkBox{.label = "Wrap", .role = "AXCheckBox", .isSelected = false, .bundleID = "org.example"};
    ActionTarget ticked = checkBox;
    ticked.isSelected = true;
    ActionTarget selectionUnknown = checkBox;
    selectionUnknown.isSelected.reset();
    ActionTarget unknownBefore = ticked;
    unknownBefore.isSelected.reset();
    const ActionTarget button{.label = "Send", .role = "AXButton", .bundleID = "org.example", .windowTitle = "Draft"};
    ActionTarget inMail = button;
    inMail.bundleID = "org.example.mail";
    ActionTarget titled = button;
    titled.windowTitle.reset();

    const VisualChangeObservation visible(kRegion, 0.05);
    const VisualChangeObservation quiet(std::nullopt, 0);
    const struct {
        const char* name;
        CaptureStep step;
        VisualChangeObservation visual;
        Kind kind;
        double confidence;
        std::vector<Source> sources;
    } cases[] = {
        {"ticked, visible", click(checkBox, ticked), visible, Kind::controlStateChanged, 0.99,
         {Source::accessibility, Source::visual}},
        {"ticked, not visible", click(checkBox, ticked), quiet, Kind::controlStateChanged, 0.96,
         {Source::accessibility, Source::visual}},
        {"state unknown afterwards counts", click(checkBox, selectionUnknown), quiet, Kind::controlStateChanged, 0.96,
         {Source::accessibility, Source::visual}},
        {"state unknown before does not", click(unknownBefore, ticked), quiet, Kind::inconclusive, 0.5,
         {Source::accessibility, Source::visual}},
        {"other application, visible", click(button, inMail), visible, Kind::navigation, 0.98,
         {Source::accessibility, Source::visual}},
        {"other application, nothing else", click(button, inMail), quiet, Kind::navigation, 0.94,
         {Source::accessibility, Source::visual}},
        {"a window title only afterwards is no navigation", click(titled, button), quiet, Kind::inconclusive, 0.5,
         {Source::accessibility, Source::visual}},
        {"visible change", click(button), VisualChangeObservation(kRegion, 0.01), Kind::visualChange, 0.745,
         {Source::visual}},
        {"visible change at the cap", click(button), VisualChangeObservation(kRegion, 0.81), Kind::visualChange, 0.92,
         {Source::visual}},
        {"confirmed unchanged, observed", click(button, button, true), quiet, Kind::noVisibleChange, 0.96,
         {Source::accessibility, Source::visual}},
        {"confirmed unchanged, not observed", click(button, std::nullopt, true), quiet, Kind::noVisibleChange, 0.78,
         {Source::visual}},
        {"confirmed unchanged yet visibly changed", click(button, button, true), visible, Kind::visualChange,
         0.72 + 0.25 * std::sqrt(0.05), {Source::accessibility, Source::visual}},
        {"threshold reached exactly", click(button), VisualChangeObservation(kRegion, 0.002), Kind::visualChange,
         0.72 + 0.25 * std::sqrt(0.002), {Source::visual}},
        {"just below the threshold", click(button), VisualChangeObservation(kRegion, 0.0019), Kind::inconclusive, 0.35,
         {Source::visual}},
        {"large ratio without a region", click(button), VisualChangeObservation(std::nullopt, 0.5), Kind::inconclusive,
         0.35, {}},
    };
    const OutcomeEvidenceClassifier classifier(0.002);
    for (const auto& test : cases) {
        const StepOutcomeEvidence evidence = classifier.classify(test.step, test.visual);
        EXPECT_EQ(evidence.kind, test.kind) << test.name;
        EXPECT_NEAR(evidence.confidence, test.confidence, 1e-12) << test.name;
        EXPECT_EQ(evidence.sources, test.sources) << test.name;
        EXPECT_EQ(evidence.changedRegion, test.visual.changedRegion) << test.name;
        EXPECT_EQ(evidence.changedPixelRatio, test.visual.changedPixelRatio) << test.name;
    }
}

TEST(OutcomeEvidenceClassifier, RecognisesTheSameControlByIdentifierFirst)
{
    const ActionTarget before{.label = "Wrap", .role = "AXCheckBox", .identifier = "wrap", .isSelected = false,
                              .bundleID = "org.example"};
    ActionTarget relabelled = before; // same identifier and application: still the control
    relabelled.label = "Wrap long lines";
    relabelled.isSelected = true;
    ActionTarget otherIdentifier = relabelled;
    otherIdentifier.identifier = "wrap2";
    ActionTarget noBundle = relabelled;
    noBundle.bundleID.reset();

    const OutcomeEvidenceClassifier classifier(0.002);
    const VisualChangeObservation quiet(std::nullopt, 0);
    EXPECT_EQ(classifier.classify(click(before, relabelled), quiet).kind, Kind::controlStateChanged);
    EXPECT_EQ(classifier.classify(click(before, otherIdentifier), quiet).kind, Kind::inconclusive);
    EXPECT_EQ(classifier.classify(click(before, noBundle), quiet).kind, Kind::inconclusive);
}
