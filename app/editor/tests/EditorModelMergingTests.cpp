// A reviewed plan and the background enrichment reaching the open guide.
#include "EditorTestSupport.h"

namespace qv::test {
namespace {

class EditorMergingTest : public EditorFixture {
protected:
    CaptureSession baseline = sessionWith({clickStep("A"), clickStep("B"), clickStep("C"), clickStep("D")});

    StepIntelligence intelligence(IntelligenceSource source, const QString& reason)
    {
        return StepIntelligence(source, 0.7, reason, std::nullopt, std::nullopt, std::nullopt, {});
    }

    std::vector<QString> titles() const
    {
        std::vector<QString> result;
        for (const CaptureStep& step : model->session().steps)
            result.push_back(step.title);
        return result;
    }

    // The enrichment of a finished capture: a redaction proposal on the first step, a caption on
    // the third and a name.
    CaptureSession enrichment() const
    {
        CaptureSession enriched = baseline;
        enriched.steps[0].annotations.push_back(mark(AnnotationKind::redaction, {10, 10}, {90, 30}, true));
        enriched.steps[2].caption = "Found by the planner";
        enriched.name = "Enriched name";
        return enriched;
    }
};

TEST_F(EditorMergingTest, APlanBringsItsTextsVisibilityAndOrder)
{
    EditorModel& editor = open(baseline);
    editor.setSelectedStepID(baseline.steps[1].id);
    CaptureSession plan = baseline;
    plan.steps = {baseline.steps[2], baseline.steps[0], baseline.steps[1], clickStep("E")};
    plan.steps[0].title = "C planned";
    plan.steps[1].isSkipped = true;
    plan.steps[1].intelligence = intelligence(IntelligenceSource::cloud, "Repeats");
    plan.steps[2].caption = "B caption";
    editor.applyIntelligence(plan, false);

    EXPECT_EQ(titles(), (std::vector<QString>{"C planned", "A", "B", "D"}));
    EXPECT_TRUE(step(1).isSkipped);
    EXPECT_EQ(step(1).intelligence, plan.steps[1].intelligence);
    EXPECT_EQ(step(2).caption, "B caption");
    EXPECT_EQ(editor.selectedStepID(), baseline.steps[1].id);
    EXPECT_FALSE(editor.isSaved());

    // A planned step without intelligence clears the step's.
    editor.updateSelectedStep(std::nullopt,
                              [&](CaptureStep& s) { s.intelligence = intelligence(IntelligenceSource::local, "x"); });
    editor.applyIntelligence(plan, false);
    EXPECT_FALSE(editor.selectedStep()->intelligence);
}

TEST_F(EditorMergingTest, PreservingKeepsTheAuthorsStepsNameAndOrder)
{
    baseline.steps[0].intelligence = intelligence(IntelligenceSource::author, "Mine");
    baseline.nameIntelligenceSource = IntelligenceSource::author;
    EditorModel& editor = open(baseline);
    CaptureSession plan = baseline;
    std::reverse(plan.steps.begin(), plan.steps.end());
    for (CaptureStep& planned : plan.steps)
        planned.title += " planned";
    plan.name = "Planned name";
    editor.applyIntelligence(plan, true);
    EXPECT_EQ(titles(), (std::vector<QString>{"A", "B planned", "C planned", "D planned"}));
    EXPECT_EQ(editor.session().name, "Publish a note");

    editor.applyIntelligence(plan, false);
    EXPECT_EQ(editor.session().name, "Planned name");
    EXPECT_EQ(titles().front(), "D planned");
}

TEST_F(EditorMergingTest, IgnoresResultsOfAnotherGuide)
{
    EditorModel& editor = open(baseline);
    CaptureSession other = enrichment();
    other.id = QUuid::createUuid();
    editor.applyIntelligence(other, false);
    editor.applyBackgroundEnrichment(other, baseline);
    EXPECT_FALSE(editor.canUndo());
    EXPECT_TRUE(editor.isSaved());
    EXPECT_EQ(editor.session().name, baseline.name);
}

TEST_F(EditorMergingTest, AnEnrichmentIsSavedAtOnceWithoutAnUndoEntryAndKeepsTheAuthorsEdits)
{
    EditorModel& editor = open(baseline);
    editor.setSelectedStepID(baseline.steps[2].id);
    editor.updateSelectedStep(std::nullopt, [](CaptureStep& s) { s.caption = "Written by the author"; });
    editor.applyBackgroundEnrichment(enrichment(), baseline);

    EXPECT_TRUE(editor.isSaved());
    EXPECT_EQ(stored().name, "Enriched name");
    EXPECT_EQ(step(2).caption, "Written by the author");
    EXPECT_EQ(step(0).pendingPrivacyRedactions().size(), 1u);
    EXPECT_EQ(editor.selectedStepID(), baseline.steps[2].id);
    editor.undo();
    EXPECT_FALSE(editor.canUndo()); // still the one entry of the author's edit
}

TEST_F(EditorMergingTest, UndoingAnEditMadeBeforeTheEnrichmentKeepsTheEnrichment)
{
    EditorModel& editor = open(baseline);
    editor.setSelectedStepID(baseline.steps[1].id);
    editor.updateSelectedStep(std::nullopt, [](CaptureStep& s) { s.title = "B edited"; });
    editor.updateSelectedStep(std::nullopt, [](CaptureStep& s) { s.title = "B edited twice"; });
    editor.undo(); // one edit waits on the redo side
    editor.applyBackgroundEnrichment(enrichment(), baseline);

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(step(0).pendingPrivacyRedactions().size(), 1u);
        EXPECT_EQ(step(2).caption, "Found by the planner");
        EXPECT_EQ(editor.session().name, "Enriched name");
        i == 0 ? editor.undo() : editor.redo();
    }
    EXPECT_EQ(step(1).title, "B edited");
    editor.redo();
    EXPECT_EQ(step(1).title, "B edited twice");
    EXPECT_EQ(step(0).pendingPrivacyRedactions().size(), 1u);
    editor.undo();
    editor.undo();
    EXPECT_EQ(step(1).title, "B");
    EXPECT_EQ(step(0).pendingPrivacyRedactions().size(), 1u);
}

TEST_F(EditorMergingTest, ARedactionProposalSurvivesTheAuthorsOwnMarksOnItsStep)
{
    EditorModel& editor = open(baseline);
    editor.addAnnotation(mark(AnnotationKind::arrow, {100, 100}, {200, 200}));
    const CaptureSession enriched = enrichment();
    editor.applyBackgroundEnrichment(enriched, baseline);

    ASSERT_EQ(step(0).annotations.size(), 2u);
    EXPECT_EQ(step(0).annotations[0].kind, AnnotationKind::arrow);
    EXPECT_EQ(step(0).annotations[1], enriched.steps[0].annotations[0]);
    editor.undo(); // back before the arrow: the proposal stays, awaiting review
    EXPECT_EQ(step(0).annotations, enriched.steps[0].annotations);
}

} // namespace
} // namespace qv::test
