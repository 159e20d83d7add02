// The inspectors' edits of the guide: undo entries, author marking, the new-mark style, and edits
// that must not land on the wrong step.
#include "editorview/InspectorEdits.h"
#include "InspectorTestSupport.h"
#include "QVLocalized.h"

using namespace std::chrono_literals;

namespace qv::test {
namespace {

class InspectorEditsTest : public InspectorFixture {};

TEST_F(InspectorEditsTest, TypingATitleIsOneUndoEntryAndMakesTheStepTheAuthors)
{
    CaptureStep first = clickStep("Open");
    first.intelligence = StepIntelligence(IntelligenceSource::cloud, 0.4, QStringLiteral("planned"), QStringLiteral("Menu"),
                                          std::nullopt, StepFlowRelation{StepFlowRelationKind::starts},
                                          {IntelligenceEvidenceSource::visualSample, IntelligenceEvidenceSource::accessibility});
    openSteps({first});
    const QUuid id = step(0).id;
    for (const QString typed : {"S", "Sa", "Sav", "Save"}) {
        setStepText(*model, id, StepTextField::title, typed);
        scheduler.advance(900ms); // each key less than a second after the one before
    }
    EXPECT_EQ(step(0).title, "Save");
    const StepIntelligence& marked = *step(0).intelligence;
    EXPECT_EQ(marked.source, IntelligenceSource::author);
    EXPECT_EQ(marked.confidence, 1);
    EXPECT_EQ(marked.reason, QVLocalized("intelligence.reason.authorEdited"));
    EXPECT_EQ(marked.actionTarget, QStringLiteral("Menu")); // what the planner knew stays
    EXPECT_EQ(marked.flowRelation, first.intelligence->flowRelation);
    EXPECT_EQ(marked.evidenceSources,
              (std::vector{IntelligenceEvidenceSource::accessibility, IntelligenceEvidenceSource::author,
                           IntelligenceEvidenceSource::visualSample}));

    EXPECT_EQ(undoAll(), 1);
    EXPECT_EQ(step(0).title, "Open");
    EXPECT_EQ(step(0).intelligence, first.intelligence);
}

TEST_F(InspectorEditsTest, APauseOfASecondOrAnotherFieldStartsANewUndoEntry)
{
    openSteps({clickStep("Open")});
    const QUuid id = step(0).id;
    setStepText(*model, id, StepTextField::title, "A");
    scheduler.advance(1s);
    setStepText(*model, id, StepTextField::title, "AB");
    setStepText(*model, id, StepTextField::caption, "C");
    EXPECT_EQ(undoAll(), 3);
}

TEST_F(InspectorEditsTest, ACaptionWithoutIntelligenceGainsTheAuthorsAndNotesAndSectionsToo)
{
    openSteps({clickStep("Open"), textBlock(ActionKind::note, "Before you start")});
    for (const std::size_t position : {0, 1}) {
        select({position});
        setStepText(*model, step(position).id, StepTextField::caption, "Typed");
        const StepIntelligence expected(IntelligenceSource::author, 1, QVLocalized("intelligence.reason.authorEdited"),
                                        std::nullopt, std::nullopt, std::nullopt, {IntelligenceEvidenceSource::author});
        EXPECT_EQ(step(position).intelligence, expected) << position;
    }
}

TEST_F(InspectorEditsTest, AFieldHandingBackItsOwnTextChangesNothing)
{
    CaptureStep planned = clickStep("Open");
    planned.intelligence = plannerIntelligence();
    openSteps({planned});
    setStepText(*model, step(0).id, StepTextField::title, "Open");
    EXPECT_EQ(step(0).intelligence, planned.intelligence);
    EXPECT_FALSE(model->canUndo());
    EXPECT_TRUE(model->isSaved());
}

TEST_F(InspectorEditsTest, AnEditForAStepNoLongerSelectedIsDropped)
{
    openSteps({clickStep("One"), clickStep("Two")});
    const QUuid first = step(0).id;
    select({1});
    setStepText(*model, first, StepTextField::title, "Late");
    setStepFramed(*model, first, false);
    setStepClickHighlightVisible(*model, first, false);
    model->setSelectedStepIDs({});
    setStepText(*model, first, StepTextField::caption, "Late");
    EXPECT_EQ(step(0).title, "One");
    EXPECT_EQ(step(1).title, "Two");
    EXPECT_TRUE(step(0).isFramed && step(1).isFramed);
    EXPECT_TRUE(step(0).showsClickHighlight && step(1).showsClickHighlight);
    EXPECT_FALSE(model->canUndo());
}

TEST_F(InspectorEditsTest, FramingControlsChangeOnlyTheFramingAndStepperClicksCoalesce)
{
    CaptureStep cropped = clickStep("Open");
    cropped.customCrop = QRectF(10, 10, 640.9, 360.2);
    cropped.intelligence = plannerIntelligence();
    openSteps({cropped});
    const QUuid id = step(0).id;

    setStepFramed(*model, id, false);
    EXPECT_FALSE(step(0).isFramed);
    EXPECT_EQ(step(0).customCrop, cropped.customCrop); // kept while framing is off
    setStepFramed(*model, id, true);
    removeStepCustomCrop(*model, id);
    EXPECT_EQ(step(0).customCrop, std::nullopt);
    EXPECT_EQ(undoAll(), 3);
    EXPECT_EQ(step(0), cropped);

    setStepFramingTightness(*model, id, 4);
    scheduler.advance(500ms);
    setStepFramingTightness(*model, id, 5);
    EXPECT_EQ(step(0).framingTightness, 5);
    setStepClickHighlightVisible(*model, id, false);
    EXPECT_FALSE(step(0).showsClickHighlight);
    EXPECT_EQ(step(0).title, cropped.title);
    EXPECT_EQ(step(0).intelligence, cropped.intelligence);
    EXPECT_EQ(undoAll(), 2);
}

TEST_F(InspectorEditsTest, MergingASelectionThatCannotBeMergedChangesNothing)
{
    openSteps({clickStep("1"), clickStep("2"), clickStep("3")});
    select({0, 2});
    mergeSelectedSteps(*model);
    EXPECT_EQ(model->session().steps.size(), 3u); // the unselected middle step stays
    EXPECT_FALSE(model->canUndo());
    select({1, 2});
    mergeSelectedSteps(*model);
    ASSERT_EQ(model->session().steps.size(), 2u);
    EXPECT_EQ(step(1).title, "2");
}

class MarkEditsTest : public InspectorFixture {
protected:
    void SetUp() override
    {
        CaptureStep marked = clickStep("Marked");
        marked.annotations = {mark(AnnotationKind::rectangle, {10, 10}, {80, 60}),
                              mark(AnnotationKind::text, {100, 100}, {200, 140})};
        openSteps({marked, clickStep("Other")});
        stepID = step(0).id;
    }

    const Annotation& rectangle() const { return step(0).annotations.at(0); }
    const Annotation& text() const { return step(0).annotations.at(1); }

    QUuid stepID;
};

TEST_F(MarkEditsTest, ColourAndWeightAlsoStyleTheNextMarkFontSizeAndFillDoNot)
{
    setMarkColor(*model, stepID, rectangle().id, 0x2563EB);
    setMarkLineWidth(*model, stepID, rectangle().id, 9);
    EXPECT_EQ(rectangle().colorHex, 0x2563EBu);
    EXPECT_EQ(rectangle().lineWidth, 9);
    EXPECT_EQ(model->newMarkColor(), 0x2563EBu);
    EXPECT_EQ(model->newMarkLineWidth(), 9);

    setMarkFontSize(*model, stepID, text().id, 40.25);
    setMarkFilled(*model, stepID, rectangle().id, true);
    EXPECT_EQ(text().fontSize, 40.25); // the slider's value as it stands
    EXPECT_TRUE(rectangle().isFilled);
    EXPECT_EQ(model->newMarkColor(), 0x2563EBu);
    EXPECT_EQ(model->newMarkLineWidth(), 9);
    EXPECT_EQ(undoAll(), 4);
}

TEST_F(MarkEditsTest, DragsAndKeystrokesOnOneMarkAreOneEntrySwatchesOneEach)
{
    for (const double width : {7.0, 8.0, 9.0}) {
        setMarkLineWidth(*model, stepID, rectangle().id, width);
        scheduler.advance(300ms);
    }
    scheduler.advance(1s);
    for (const QString typed : {"H", "Hi"})
        setMarkText(*model, stepID, text().id, typed);
    scheduler.advance(1s);
    setMarkColor(*model, stepID, text().id, 0x17A34A);
    setMarkColor(*model, stepID, text().id, 0x7C3AED);
    EXPECT_EQ(text().text, "Hi");
    EXPECT_EQ(undoAll(), 4);
    EXPECT_EQ(text().text, "");
    EXPECT_EQ(rectangle().lineWidth, 4);
}

TEST_F(MarkEditsTest, AMarkThatIsGoneOrOnAnotherStepIsLeftAlone)
{
    const Annotation before = rectangle();
    setMarkColor(*model, stepID, QUuid::createUuid(), 0x17A34A);
    select({1});
    setMarkText(*model, stepID, text().id, "late");
    EXPECT_EQ(rectangle(), before);
    EXPECT_EQ(text().text, "");
    EXPECT_FALSE(model->canUndo());
    EXPECT_TRUE(model->isSaved());
    EXPECT_EQ(model->newMarkColor(), 0x17A34Au); // the chosen colour still styles the next mark
}

TEST_F(InspectorEditsTest, TheClickHighlightChangesOnlyWhileItIsShown)
{
    CaptureStep hidden = clickStep("Hidden");
    hidden.showsClickHighlight = false;
    CaptureStep typing = clickStep("Typing");
    typing.kind = ActionKind::typing;
    CaptureStep pointless = clickStep("No point");
    pointless.actionPoint.reset();
    openSteps({hidden, typing, pointless, clickStep("Shown")});
    for (const std::size_t position : {0, 1, 2}) {
        select({position});
        const CaptureStep before = step(position);
        setClickHighlightColor(*model, before.id, 0x17A34A);
        setClickHighlightRadius(*model, before.id, 30);
        setClickHighlightLineWidth(*model, before.id, 6);
        EXPECT_EQ(step(position), before) << position;
    }
    EXPECT_FALSE(model->canUndo());

    select({3});
    setClickHighlightColor(*model, step(3).id, 0x17A34A);
    setClickHighlightRadius(*model, step(3).id, 30.5);
    setClickHighlightLineWidth(*model, step(3).id, 6.25);
    EXPECT_EQ(step(3).clickHighlightColorHex, 0x17A34Au);
    EXPECT_EQ(step(3).clickHighlightRadius, 30.5);
    EXPECT_EQ(step(3).clickHighlightLineWidth, 6.25);
    EXPECT_EQ(model->newMarkColor(), EditorModel::defaultNewMarkColor); // not a mark's style
}

TEST_F(InspectorEditsTest, ClickHighlightDragsOnTwoStepsStayTwoUndoEntries)
{
    openSteps({clickStep("A"), clickStep("B")});
    setClickHighlightRadius(*model, step(0).id, 30);
    setClickHighlightRadius(*model, step(0).id, 31);
    select({1});
    setClickHighlightRadius(*model, step(1).id, 40);
    model->undo();
    EXPECT_EQ(step(0).clickHighlightRadius, 31);
    EXPECT_EQ(step(1).clickHighlightRadius, clickStep("B").clickHighlightRadius);
}

} // namespace
} // namespace qv::test
