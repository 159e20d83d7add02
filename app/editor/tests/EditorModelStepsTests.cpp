// Reordering, deleting, duplicating, merging, inserting and skipping steps in the editor.
#include "EditorTestSupport.h"

#include "QVLocalized.h"
#include "StepList.h"

using namespace std::chrono_literals;

namespace qv::test {
namespace {

class EditorStepsTest : public EditorFixture {
protected:
    // Steps titled "1", "2", ... in order.
    EditorModel& openNumbered(int count)
    {
        std::vector<CaptureStep> steps;
        for (int i = 1; i <= count; ++i)
            steps.push_back(clickStep(QString::number(i)));
        return open(sessionWith(std::move(steps)));
    }

    QUuid idOf(const QString& title) const
    {
        for (const CaptureStep& step : model->session().steps) {
            if (step.title == title)
                return step.id;
        }
        ADD_FAILURE() << "no step " << title.toStdString();
        return {};
    }

    QString titles() const
    {
        QStringList result;
        for (const CaptureStep& step : model->session().steps)
            result.append(step.title);
        return result.join(' ');
    }

    QString selectedTitle() const { return model->selectedStep() ? model->selectedStep()->title : QString(); }

    void selectTitles(const QStringList& selected)
    {
        QSet<QUuid> ids;
        for (const QString& title : selected)
            ids.insert(idOf(title));
        model->setSelectedStepIDs(ids);
    }

    std::vector<QUuid> visibleIDs() const
    {
        std::vector<QUuid> ids;
        for (const CaptureStep& step : model->session().steps) {
            if (!step.isSkipped)
                ids.push_back(step.id);
        }
        return ids;
    }
};

TEST_F(EditorStepsTest, MovesTheDraggedStepsAsOneBlock)
{
    struct Case {
        std::vector<std::size_t> from;
        std::size_t to;
        QString expected;
    };
    for (const Case& move : {Case{{0}, 2, "1 0 2 3"}, Case{{3}, 0, "3 0 1 2"}, Case{{0, 1}, 4, "2 3 0 1"}}) {
        std::vector<CaptureStep> steps;
        for (int i = 0; i < 4; ++i)
            steps.push_back(clickStep(QString::number(i)));
        EditorModel editor(sessionWith(steps), store, scheduler);
        editor.moveVisible(move.from, move.to, [&] {
            std::vector<QUuid> ids;
            for (const CaptureStep& step : steps)
                ids.push_back(step.id);
            return ids;
        }());
        QStringList order;
        for (const CaptureStep& step : editor.session().steps)
            order.append(step.title);
        EXPECT_EQ(order.join(' '), move.expected);
    }
}

TEST_F(EditorStepsTest, AMoveThatChangesNothingRecordsNothingAndSkippedStepsStayPut)
{
    EditorModel& editor = openNumbered(4);
    editor.moveVisible({0, 1}, 1, visibleIDs());
    EXPECT_FALSE(editor.canUndo());
    EXPECT_TRUE(editor.isSaved());

    editor.toggleSkip(idOf("2"));
    editor.moveVisible({2}, 0, visibleIDs()); // visible 1 3 4: 4 to the front
    EXPECT_EQ(titles(), "4 2 1 3");

    // A list of visible steps that does not fit the guide changes nothing.
    std::vector<QUuid> wrong = visibleIDs();
    wrong.pop_back();
    editor.moveVisible({0}, 2, wrong);
    EXPECT_EQ(titles(), "4 2 1 3");
}

TEST_F(EditorStepsTest, AMoveKeepsTheSelectionAndTheCanvasFollowsTheEarliestSelectedStep)
{
    std::vector<CaptureStep> steps{clickStep("1", QStringLiteral("one.png")), clickStep("2", QStringLiteral("two.png"))};
    for (CaptureStep& step : steps)
        step.isFramed = false;
    EditorModel& editor = open(sessionWith(steps), {{"one.png", {400, 300}}, {"two.png", {200, 100}}});
    editor.setSelectedStepIDs({steps[0].id, steps[1].id});
    editor.setClickHighlightSelected(true);
    ASSERT_TRUE(waitFor([&] { return editor.canvasImage().size() == QSize(400, 300); }));
    editor.moveVisible({1}, 0, visibleIDs());
    EXPECT_EQ(editor.selectedStepIDs(), (QSet<QUuid>{steps[0].id, steps[1].id}));
    EXPECT_EQ(editor.selectedStepID(), steps[1].id);
    EXPECT_FALSE(editor.hasSelectedCanvasObject()); // the ring selected was the other step's
    EXPECT_TRUE(waitFor([&] { return editor.canvasImage().size() == QSize(200, 100); }));

    // While the earliest selected step stays, so does the selected canvas object.
    editor.setSelectedStepID(steps[1].id);
    editor.setClickHighlightSelected(true);
    editor.moveVisible({0}, 2, visibleIDs());
    EXPECT_EQ(titles(), "1 2");
    EXPECT_TRUE(editor.isClickHighlightSelected());
}

TEST_F(EditorStepsTest, DeletingSelectsTheStepThatTookItsPlace)
{
    struct Case {
        QStringList selected;
        QString remaining;
        QString selectedAfter;
    };
    for (const Case& deletion : {Case{{"2", "3", "5"}, "1 4 6", "4"}, Case{{"5", "6"}, "1 2 3 4", "4"},
                                 Case{{"1", "2"}, "3 4 5 6", "3"}, Case{{"6"}, "1 2 3 4 5", "5"}}) {
        openNumbered(6);
        selectTitles(deletion.selected);
        model->deleteSelection();
        EXPECT_EQ(titles(), deletion.remaining);
        EXPECT_EQ(selectedTitle(), deletion.selectedAfter);
        EXPECT_FALSE(model->hasSelectedCanvasObject());
    }
    openNumbered(1);
    model->deleteStep(idOf("1"));
    EXPECT_TRUE(model->selectedStepIDs().isEmpty());
}

TEST_F(EditorStepsTest, DeletingAnotherStepKeepsTheSelectionAndUndoDoesNotSelectTheStepItBringsBack)
{
    std::vector<CaptureStep> steps{clickStep("1"), clickStep("2"), clickStep("3")};
    steps[0].annotations = {mark(AnnotationKind::arrow, {1, 1}, {50, 50})};
    EditorModel& editor = open(sessionWith(steps));
    editor.setSelectedAnnotationID(steps[0].annotations[0].id);
    editor.deleteStep(steps[2].id);
    EXPECT_EQ(selectedTitle(), "1");
    EXPECT_EQ(editor.selectedAnnotationID(), steps[0].annotations[0].id);

    editor.undo();
    EXPECT_EQ(titles(), "1 2 3");
    EXPECT_EQ(editor.selectedStepIDs(), QSet<QUuid>{steps[0].id});

    // Undoing an inserted note that was selected falls back to the first step.
    editor.insertTextBlock(ActionKind::note, steps[1].id);
    editor.undo();
    EXPECT_EQ(selectedTitle(), "1");
}

TEST_F(EditorStepsTest, ADuplicateSharesThePictureWithNewIdsAndIsSelected)
{
    CaptureStep original = clickStep("1", QStringLiteral("one.png"));
    original.annotations = {mark(AnnotationKind::rectangle, {1, 1}, {9, 9})};
    EditorModel& editor = open(sessionWith({original}));
    editor.setSelectedAnnotationID(original.annotations[0].id);
    editor.duplicate(original.id);
    ASSERT_EQ(editor.session().steps.size(), 2u);
    const CaptureStep& copy = step(1);
    EXPECT_NE(copy.id, original.id);
    EXPECT_EQ(copy.screenshotFile, original.screenshotFile);
    EXPECT_NE(copy.annotations[0].id, original.annotations[0].id);
    EXPECT_EQ(editor.selectedStepID(), copy.id);
    EXPECT_FALSE(editor.selectedAnnotationID());
}

TEST_F(EditorStepsTest, MergesNeighboursIntoTheEarliestAndRefusesAnythingElse)
{
    std::vector<CaptureStep> steps{clickStep("P"), clickStep("Q"), clickStep("R"), clickStep("S"),
                                   CaptureStep::textBlock(ActionKind::note, "N", "", QUuid::createUuid())};
    steps[0].caption = "cP";
    steps[0].annotations = {mark(AnnotationKind::rectangle, {1, 1}, {5, 5})};
    steps[1].annotations = {mark(AnnotationKind::arrow, {1, 1}, {5, 5}), mark(AnnotationKind::badge, {2, 2}, {2, 2})};
    steps[2].annotations = {mark(AnnotationKind::ellipse, {1, 1}, {5, 5})};
    EditorModel& editor = open(sessionWith(steps));
    for (const std::vector<QUuid>& refused : std::vector<std::vector<QUuid>>{
             {steps[0].id, steps[2].id}, {steps[0].id}, {steps[3].id, steps[4].id}, {steps[0].id, QUuid::createUuid()}})
        editor.merge(refused);
    EXPECT_FALSE(editor.canUndo());

    editor.merge({steps[2].id, steps[0].id, steps[1].id});
    EXPECT_EQ(titles(), "P S N");
    EXPECT_EQ(step(0).caption, "cP\nQ\nR");
    // The survivor's marks, then the others' in guide order, each keeping its id.
    EXPECT_EQ(step(0).annotations, (std::vector<Annotation>{steps[0].annotations[0], steps[1].annotations[0],
                                                            steps[1].annotations[1], steps[2].annotations[0]}));
    EXPECT_EQ(editor.selectedStepID(), steps[0].id);
}

TEST_F(EditorStepsTest, MergesWithTheNextOnlyBetweenCapturedSteps)
{
    std::vector<CaptureStep> steps{clickStep("1"), clickStep("2"),
                                   CaptureStep::textBlock(ActionKind::section, "S", "", QUuid::createUuid()),
                                   clickStep("3")};
    EditorModel& editor = open(sessionWith(steps));
    for (const auto& [selected, expected] : std::vector<std::pair<std::optional<QUuid>, bool>>{
             {steps[0].id, true}, {steps[1].id, false}, {steps[2].id, false}, {steps[3].id, false}, {std::nullopt, false}}) {
        editor.setSelectedStepID(selected);
        EXPECT_EQ(editor.canMergeWithNext(), expected);
    }
    editor.setSelectedStepID(steps[0].id);
    editor.mergeWithNext();
    EXPECT_EQ(titles(), "1 S 3");
}

TEST_F(EditorStepsTest, InsertsNotesAndSectionsOnly)
{
    EditorModel& editor = openNumbered(2);
    editor.insertTextBlock(ActionKind::click, std::nullopt);
    EXPECT_FALSE(editor.canUndo());

    editor.insertTextBlock(ActionKind::section, idOf("1"));
    EXPECT_EQ(step(1).kind, ActionKind::section);
    EXPECT_EQ(step(1).title, QVLocalized("editor.newSection"));
    EXPECT_EQ(editor.selectedStepID(), step(1).id);
    editor.insertTextBlock(ActionKind::note, QUuid::createUuid());
    EXPECT_EQ(editor.session().steps.back().kind, ActionKind::note);
    EXPECT_EQ(editor.session().steps.back().title, "");
}

TEST_F(EditorStepsTest, SkippingIsTheAuthorsDecision)
{
    EditorModel& editor = openNumbered(3);
    editor.toggleSkip(idOf("3"));
    selectTitles({"2", "3"});
    editor.toggleSkipSelection();
    EXPECT_TRUE(step(1).isSkipped && step(2).isSkipped);
    editor.toggleSkipSelection();
    EXPECT_FALSE(step(1).isSkipped || step(2).isSkipped);
    for (std::size_t i : {1, 2}) {
        ASSERT_TRUE(step(i).intelligence);
        EXPECT_EQ(step(i).intelligence->source, IntelligenceSource::author);
        EXPECT_EQ(step(i).intelligence->confidence, 1);
        EXPECT_EQ(step(i).intelligence->reason, QVLocalized("intelligence.reason.authorEdited"));
    }
    EXPECT_FALSE(step(0).intelligence);
}

TEST_F(EditorStepsTest, AThumbnailOfADeletedStepIsNotStored)
{
    std::vector<CaptureStep> steps{clickStep("1", QStringLiteral("one.png")), clickStep("2", QStringLiteral("two.png"))};
    EditorModel& editor = open(sessionWith(steps), {{"one.png", {400, 300}}, {"two.png", {200, 100}}});
    editor.thumbnailRowAppeared(steps[1].id);
    scheduler.advance(60ms);
    editor.deleteStep(steps[1].id);
    editor.thumbnailRowAppeared(steps[0].id);
    scheduler.advance(60ms);
    ASSERT_TRUE(waitFor([&] { return editor.thumbnails().contains(steps[0].id); }));
    EXPECT_FALSE(editor.thumbnails().contains(steps[1].id));
}

} // namespace
} // namespace qv::test
