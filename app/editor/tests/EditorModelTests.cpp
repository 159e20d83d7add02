// The editor model's state: selection, undo and redo, the autosave and explicit saves.
#include "EditorTestSupport.h"

#include <QFile>

using namespace std::chrono_literals;

namespace qv::test {
namespace {

class EditorModelTest : public EditorFixture {
protected:
    EditorModel& openThreeSteps()
    {
        CaptureSession session = sessionWith({clickStep("One"), clickStep("Two"), clickStep("Three")});
        session.steps[0].annotations = {mark(AnnotationKind::rectangle, {10, 10}, {200, 120}),
                                        mark(AnnotationKind::arrow, {300, 300}, {500, 420})};
        session.steps[1].annotations = {mark(AnnotationKind::redaction, {10, 10}, {90, 30}, true)};
        return open(std::move(session));
    }

    void editTitle(const QString& title, const std::optional<QString>& token)
    {
        model->updateSelectedStep(token, [&](CaptureStep& step) { step.title = title; });
    }

    int undoDepth()
    {
        int depth = 0;
        while (model->canUndo()) {
            model->undo();
            ++depth;
        }
        return depth;
    }
};

TEST_F(EditorModelTest, OpensOnTheFirstStepSavedAndWithoutHistory)
{
    EditorModel& editor = openThreeSteps();
    EXPECT_EQ(editor.selectedStepID(), step(0).id);
    EXPECT_TRUE(editor.isSaved());
    EXPECT_FALSE(editor.canUndo());
    EXPECT_FALSE(editor.canRedo());
    EXPECT_EQ(scheduler.pendingCount(), 0u);

    model.reset();
    EditorModel empty(sessionWith({}), store, scheduler);
    EXPECT_TRUE(empty.selectedStepIDs().isEmpty());
    EXPECT_EQ(empty.selectedStep(), nullptr);
    EXPECT_FALSE(empty.selectedIndex());
    EXPECT_FALSE(empty.isCanvasImageLoading());
}

TEST_F(EditorModelTest, KeepsAtMostOneCanvasObjectSelectedAndClearsItWithTheStepSelection)
{
    EditorModel& editor = openThreeSteps();
    const QUuid markID = step(0).annotations[0].id;

    editor.setSelectedAnnotationID(markID);
    editor.setClickHighlightSelected(true);
    EXPECT_FALSE(editor.selectedAnnotationID());
    editor.setSelectedAnnotationID(markID);
    EXPECT_FALSE(editor.isClickHighlightSelected());
    editor.setSelectedAnnotationID(std::nullopt);
    editor.setClickHighlightSelected(true);
    editor.setClickHighlightSelected(false);
    EXPECT_FALSE(editor.selectedAnnotationID());

    editor.setSelectedAnnotationID(markID);
    editor.setSelectedStepIDs({step(0).id}); // the same selection again
    EXPECT_EQ(editor.selectedAnnotationID(), markID);
    editor.setSelectedStepID(step(1).id);
    EXPECT_FALSE(editor.hasSelectedCanvasObject());
}

TEST_F(EditorModelTest, OrdersTheSelectionByTheGuide)
{
    EditorModel& editor = openThreeSteps();
    editor.setSelectedStepIDs({step(2).id, step(0).id, QUuid::createUuid()});
    EXPECT_EQ(editor.orderedSelection(), (std::vector<QUuid>{step(0).id, step(2).id}));
    EXPECT_EQ(editor.selectedIndex(), 0u);
    EXPECT_EQ(editor.selectedStepID(), step(0).id);
}

TEST_F(EditorModelTest, OffersFontSizesFromThePictureWidth)
{
    EditorModel& editor = openThreeSteps();
    EXPECT_DOUBLE_EQ(editor.annotationFontSizeRange().lower, 15.3); // nothing composed yet
    EXPECT_DOUBLE_EQ(editor.annotationFontSizeRange().upper, 102);
}

TEST_F(EditorModelTest, HasATimelineOnlyWithARecording)
{
    CaptureSession session = sessionWith({clickStep("One", std::nullopt, 2.0)});
    session.recordingDuration = 10;
    EditorModel& editor = open(session);
    EXPECT_FALSE(editor.recordingTimeline());
    model.reset();
    session.recordingFile = QStringLiteral("recording.mov");
    EXPECT_TRUE(EditorModel(session, store, scheduler).recordingTimeline());
}

TEST_F(EditorModelTest, CoalescesEditsWithTheSameTokenLessThanASecondApart)
{
    openThreeSteps();
    const QString token = "title-" + step(0).id.toString();
    editTitle("A", token);
    scheduler.advance(500ms);
    editTitle("B", token);
    EXPECT_EQ(undoDepth(), 1);

    editTitle("C", token);
    scheduler.advance(1000ms); // exactly one second is too late
    editTitle("D", token);
    EXPECT_EQ(undoDepth(), 2);

    // A chain of close edits stays one entry however long it lasts; another token or none breaks it.
    for (int i = 0; i < 100; ++i) {
        editTitle(QString::number(i), token);
        scheduler.advance(50ms);
    }
    EXPECT_EQ(undoDepth(), 1);
    editTitle("E", token);
    editTitle("F", std::nullopt);
    editTitle("G", token);
    EXPECT_EQ(undoDepth(), 3);
}

TEST_F(EditorModelTest, KeepsSixtyEntriesAndDropsTheOldest)
{
    openThreeSteps();
    for (int i = 1; i <= 61; ++i)
        editTitle(QString::number(i), std::nullopt);
    for (int i = 0; i < 60; ++i)
        model->undo();
    EXPECT_EQ(step(0).title, "1"); // the state after the first edit
    EXPECT_FALSE(model->canUndo());
    model->undo();
    EXPECT_EQ(step(0).title, "1");
}

TEST_F(EditorModelTest, ANewEditEmptiesRedoAndUndoRedoRoundTripsTheName)
{
    EditorModel& editor = openThreeSteps();
    CaptureSession planned = editor.session();
    planned.name = "Planned name";
    planned.nameIntelligenceSource = IntelligenceSource::cloud;
    editor.applyIntelligence(planned, false);
    editTitle("Edited", std::nullopt);

    editor.undo();
    editor.undo();
    EXPECT_EQ(editor.session().name, "Publish a note");
    EXPECT_FALSE(editor.session().nameIntelligenceSource);
    editor.redo();
    editor.redo();
    EXPECT_EQ(editor.session().name, "Planned name");
    EXPECT_EQ(editor.session().nameIntelligenceSource, IntelligenceSource::cloud);
    EXPECT_EQ(step(0).title, "Edited");

    editor.undo();
    editTitle("Other", std::nullopt);
    EXPECT_FALSE(editor.canRedo());
}

TEST_F(EditorModelTest, UndoKeepsTheSelectedMarkOnlyWhileItsStepStaysSelectedAndHasIt)
{
    EditorModel& editor = openThreeSteps();
    const QUuid rectangle = step(0).annotations[0].id;
    editor.setSelectedAnnotationID(rectangle);
    editTitle("Renamed", std::nullopt);
    editor.undo();
    EXPECT_EQ(editor.selectedAnnotationID(), rectangle);

    editor.addAnnotation(mark(AnnotationKind::ellipse, {5, 5}, {50, 50})); // selects the new mark
    const QUuid ellipse = *editor.selectedAnnotationID();
    editor.undo();
    EXPECT_FALSE(editor.selectedAnnotationID());
    editor.redo();
    editor.setSelectedAnnotationID(ellipse);
    editor.setSelectedStepID(step(1).id);
    editor.undo();
    EXPECT_EQ(editor.selectedStepID(), step(1).id);
    EXPECT_FALSE(editor.selectedAnnotationID());
}

TEST_F(EditorModelTest, ABurstOfEditsWritesOnce0_6SecondsAfterTheLast)
{
    openThreeSteps();
    QFile::remove(store.manifestURL(model->session().id));
    for (int i = 0; i < 5; ++i) {
        editTitle(QString::number(i), std::nullopt);
        scheduler.advance(300ms);
    }
    EXPECT_FALSE(manifestExists());
    EXPECT_FALSE(model->isSaved());
    scheduler.advance(299ms);
    EXPECT_FALSE(manifestExists());
    scheduler.advance(1ms);
    ASSERT_TRUE(manifestExists());
    EXPECT_EQ(stored().steps[0].title, "4");
    EXPECT_TRUE(model->isSaved());

    QFile::remove(store.manifestURL(model->session().id));
    scheduler.advance(5s);
    EXPECT_FALSE(manifestExists()); // written once
}

TEST_F(EditorModelTest, SaveNowWritesAtOnceAndEndsTheWait)
{
    openThreeSteps();
    editTitle("Now", std::nullopt);
    EXPECT_TRUE(model->saveNow());
    EXPECT_EQ(stored().steps[0].title, "Now");
    QFile::remove(store.manifestURL(model->session().id));
    scheduler.advance(2s);
    EXPECT_FALSE(manifestExists());
}

TEST_F(EditorModelTest, AFailedSaveKeepsTheErrorUntilASaveSucceeds)
{
    CaptureSession session = sessionWith({clickStep("One")});
    store.create(session);
    session.schemaVersion = 3;
    EditorModel editor(session, store, scheduler);
    EXPECT_FALSE(editor.saveNow());
    EXPECT_FALSE(editor.isSaved());
    ASSERT_TRUE(editor.lastSaveError());
    EXPECT_THROW(std::rethrow_exception(editor.lastSaveError()), SessionStore::StoreError);
    EXPECT_FALSE(editor.lastSaveErrorDescription().isEmpty());
    EXPECT_EQ(editor.session().schemaVersion, 3); // the session in memory is left alone
}

TEST_F(EditorModelTest, AModelReleasedBeforeItsAutosaveWritesNothing)
{
    openThreeSteps();
    const QString manifest = store.manifestURL(model->session().id);
    QFile::remove(manifest);
    editTitle("Lost", std::nullopt);
    scheduler.advance(300ms);
    model.reset();
    scheduler.advance(2s);
    EXPECT_FALSE(QFile::exists(manifest));
}

// Every edit of this table is undone to exactly the state before it and redone to exactly the
// state after it.
struct Edit {
    const char* name;
    std::function<void(EditorModel&)> apply;
};

void PrintTo(const Edit& edit, std::ostream* out)
{
    *out << edit.name;
}

class UndoSymmetry : public EditorModelTest, public ::testing::WithParamInterface<Edit> {};

TEST_P(UndoSymmetry, UndoRestoresAndRedoReapplies)
{
    EditorModel& editor = openThreeSteps();
    editor.setSelectedAnnotationID(step(0).annotations[0].id);
    const auto state = [&] {
        return std::tuple(editor.session().name, editor.session().nameIntelligenceSource, editor.session().steps);
    };
    const auto before = state();
    GetParam().apply(editor);
    const auto after = state();
    ASSERT_NE(before, after) << "the edit changed nothing";
    ASSERT_TRUE(editor.canUndo());

    editor.undo();
    EXPECT_EQ(state(), before);
    editor.redo();
    EXPECT_EQ(state(), after);
    editor.undo();
    EXPECT_EQ(state(), before);
    EXPECT_FALSE(editor.canUndo()) << "one edit, one entry";
}

INSTANTIATE_TEST_SUITE_P(
    EditorModel, UndoSymmetry,
    ::testing::Values(
        Edit{"title", [](EditorModel& m) { m.updateSelectedStep("title", [](CaptureStep& s) { s.title = "New"; }); }},
        Edit{"markColour",
             [](EditorModel& m) {
                 m.updateSelectedAnnotation(*m.selectedAnnotationID(), std::nullopt,
                                            [](Annotation& a) { a.colorHex = 0x00FF00; });
             }},
        Edit{"addMark", [](EditorModel& m) { m.addAnnotation(mark(AnnotationKind::badge, {40, 40}, {40, 40})); }},
        Edit{"deleteMark", [](EditorModel& m) { m.deleteSelectedAnnotation(); }},
        Edit{"toFront", [](EditorModel& m) { m.bringSelectedAnnotationToFront(); }},
        Edit{"toBack",
             [](EditorModel& m) {
                 m.setSelectedAnnotationID(m.selectedStep()->annotations[1].id);
                 m.sendSelectedAnnotationToBack();
             }},
        Edit{"crop", [](EditorModel& m) { m.setCustomCrop(QRectF(10, 20, 300, 200)); }},
        Edit{"moveHighlight", [](EditorModel& m) { m.moveClickHighlight({640, 480}, "move-click-highlight"); }},
        Edit{"hideHighlight", [](EditorModel& m) { m.setClickHighlightVisible(false); }},
        Edit{"moveVisible",
             [](EditorModel& m) {
                 std::vector<QUuid> ids;
                 for (const CaptureStep& step : m.session().steps)
                     ids.push_back(step.id);
                 m.moveVisible({0}, 3, ids);
             }},
        Edit{"deleteStep", [](EditorModel& m) { m.deleteStep(m.session().steps[1].id); }},
        Edit{"deleteSelection",
             [](EditorModel& m) {
                 m.setSelectedStepIDs({m.session().steps[0].id, m.session().steps[2].id});
                 m.deleteSelection();
             }},
        Edit{"duplicate", [](EditorModel& m) { m.duplicate(m.session().steps[0].id); }},
        Edit{"merge", [](EditorModel& m) { m.merge({m.session().steps[1].id, m.session().steps[0].id}); }},
        Edit{"mergeWithNext", [](EditorModel& m) { m.mergeWithNext(); }},
        Edit{"insertSection", [](EditorModel& m) { m.insertTextBlock(ActionKind::section, m.session().steps[0].id); }},
        Edit{"toggleSkip", [](EditorModel& m) { m.toggleSkip(m.session().steps[2].id); }},
        Edit{"toggleSkipSelection", [](EditorModel& m) { m.toggleSkipSelection(); }},
        Edit{"confirmRedaction",
             [](EditorModel& m) {
                 m.selectFirstPendingPrivacyRedaction(false);
                 m.reviewSelectedRedactionAndContinue();
             }},
        Edit{"stepFromFrame", [](EditorModel& m) { m.addStepFromRecordingFrame(recordingFrame(1.0), false); }},
        Edit{"replacePicture", [](EditorModel& m) { m.replaceSelectedScreenshot(recordingFrame(1.0)); }},
        Edit{"plan",
             [](EditorModel& m) {
                 CaptureSession plan = m.session();
                 plan.name = "Planned";
                 std::reverse(plan.steps.begin(), plan.steps.end());
                 plan.steps[0].caption = "From the plan";
                 m.applyIntelligence(plan, false);
             }}),
    [](const ::testing::TestParamInfo<Edit>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qv::test
