// Selecting and editing the marks, the click highlight and the crop of the selected step.
#include "EditorTestSupport.h"

namespace qv::test {
namespace {

class EditorMarksTest : public EditorFixture {
protected:
    Annotation lower = mark(AnnotationKind::rectangle, {100, 100}, {300, 300});
    Annotation upper = mark(AnnotationKind::ellipse, {200, 200}, {400, 400});

    EditorModel& openWithMarks(CaptureStep first = clickStep("One"))
    {
        first.annotations = {lower, upper};
        return open(sessionWith({first, clickStep("Two")}));
    }
};

TEST_F(EditorMarksTest, HitsTheTopMostMarkWithinAFixedMargin)
{
    EditorModel& editor = openWithMarks();
    EXPECT_EQ(editor.annotationAt({250, 250})->id, upper.id);
    editor.setSelectedAnnotationID(upper.id);
    editor.sendSelectedAnnotationToBack();
    EXPECT_EQ(editor.annotationAt({250, 250})->id, lower.id);

    // The rectangle's drawn bounds reach half its line width (2) past its corners; the margin is 8.
    EXPECT_TRUE(editor.annotationAt({100 - 2 - 5, 150}));
    EXPECT_FALSE(editor.annotationAt({100 - 2 - 9, 150}));
    editor.setSelectedStepID(std::nullopt);
    EXPECT_FALSE(editor.annotationAt({250, 250}));
}

TEST_F(EditorMarksTest, SelectsAMarkElseTheClickHighlightElseNothing)
{
    EditorModel& editor = openWithMarks();
    editor.selectCanvasObject({150, 150}, 22);
    EXPECT_EQ(editor.selectedAnnotationID(), lower.id);

    // The ring sits at pixel (400, 300) with radius 24: a point about 40 pixels from its centre,
    // clear of the marks, is on it with a tolerance of 22 and off it with none.
    editor.selectCanvasObject({428, 328}, 0);
    EXPECT_FALSE(editor.hasSelectedCanvasObject());
    editor.selectCanvasObject({428, 328}, 22);
    EXPECT_FALSE(editor.selectedAnnotationID());
    EXPECT_TRUE(editor.isClickHighlightSelected());
    editor.selectCanvasObject({900, 900}, 22);
    EXPECT_FALSE(editor.hasSelectedCanvasObject());
}

TEST_F(EditorMarksTest, AddingAMarkSelectsItAndReturnsToTheSelectTool)
{
    EditorModel& editor = openWithMarks();
    editor.setTool(EditorTool::badge);
    const Annotation badge = mark(AnnotationKind::badge, {50, 50}, {50, 50});
    editor.addAnnotation(badge);
    EXPECT_EQ(editor.selectedStep()->annotations.back().id, badge.id);
    EXPECT_EQ(editor.selectedAnnotationID(), badge.id);
    EXPECT_EQ(editor.tool(), EditorTool::select);
    EXPECT_FALSE(editor.isSaved());

    // Without a selected step nothing is added or recorded.
    editor.undo();
    editor.setSelectedStepID(std::nullopt);
    editor.setTool(EditorTool::text);
    editor.addAnnotation(mark(AnnotationKind::text, {1, 1}, {1, 1}));
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.tool(), EditorTool::select);
}

TEST_F(EditorMarksTest, APlacedTextIsTypedAtOnceAndGoesWhenLeftWithoutText)
{
    EditorModel& editor = openWithMarks();
    const std::size_t before = editor.selectedStep()->annotations.size();
    const auto place = [&] {
        const Annotation text = mark(AnnotationKind::text, {40, 40}, {40, 40});
        editor.addAnnotation(text);
        return text.id;
    };

    // Left empty: the mark and the undo entry of its placing are gone, as if never placed.
    const QUuid empty = place();
    EXPECT_EQ(editor.editingTextMarkID(), empty);
    editor.endTextEditing();
    EXPECT_FALSE(editor.editingTextMarkID());
    EXPECT_EQ(editor.selectedStep()->annotations.size(), before);
    EXPECT_FALSE(editor.selectedAnnotationID());
    EXPECT_FALSE(editor.canUndo());

    // Typed into: it stays when another step is selected, and one undo takes it back.
    const QUuid typed = place();
    editor.updateSelectedAnnotation(typed, QStringLiteral("text"), [](Annotation& m) { m.text = "Click here first"; });
    editor.setSelectedStepID(editor.session().steps[1].id);
    EXPECT_FALSE(editor.editingTextMarkID());
    EXPECT_EQ(editor.session().steps[0].annotations.back().text, "Click here first");

    // Blank after an edit elsewhere, ended by selecting another mark: removed as an edit of its own,
    // which undo takes back.
    editor.setSelectedStepID(editor.session().steps[0].id);
    const QUuid blank = place();
    editor.updateSelectedAnnotation(blank, QStringLiteral("text"), [](Annotation& m) { m.text = "  "; });
    editor.setSelectedAnnotationID(lower.id);
    EXPECT_FALSE(editor.editingTextMarkID());
    EXPECT_EQ(editor.session().steps[0].annotations.back().id, typed);
    editor.undo();
    EXPECT_EQ(editor.session().steps[0].annotations.back().id, blank);

    // Other marks are never typed into.
    editor.addAnnotation(mark(AnnotationKind::badge, {9, 9}, {9, 9}));
    EXPECT_FALSE(editor.editingTextMarkID());
}

TEST_F(EditorMarksTest, MovesTheClickHighlightWithinThePictureOnlyWhenItIsShown)
{
    EditorModel& editor = openWithMarks();
    // Before a picture is composed the size is unknown and the point is stored as given.
    editor.moveClickHighlight({-40, 5000}, "move-click-highlight");
    EXPECT_EQ(editor.selectedStep()->clickHighlightPoint, QPointF(-40, 5000));

    editor.undo();
    for (auto hide : std::vector<std::function<void(CaptureStep&)>>{
             [](CaptureStep& s) { s.showsClickHighlight = false; }, [](CaptureStep& s) { s.kind = ActionKind::typing; },
             [](CaptureStep& s) { s.actionPoint.reset(); }}) {
        CaptureStep hidden = clickStep("Hidden");
        hide(hidden);
        EditorModel other(sessionWith({hidden}), store, scheduler);
        other.moveClickHighlight({10, 10}, "move-click-highlight");
        EXPECT_FALSE(other.canUndo());
    }
}

TEST_F(EditorMarksTest, ACropTurnsFramingOnAndRemovingItLeavesFramingAlone)
{
    CaptureStep unframed = clickStep("One");
    unframed.isFramed = false;
    EditorModel& editor = openWithMarks(unframed);
    editor.setCustomCrop(QRectF(10, 10, 500, 300));
    EXPECT_TRUE(editor.selectedStep()->isFramed);
    editor.setCustomCrop(std::nullopt);
    EXPECT_FALSE(editor.selectedStep()->customCrop);
    EXPECT_TRUE(editor.selectedStep()->isFramed);
}

TEST_F(EditorMarksTest, DeletesTheSelectedObjectOfEitherKind)
{
    EditorModel& editor = openWithMarks();
    editor.setClickHighlightSelected(true);
    editor.deleteSelectedCanvasObject();
    EXPECT_FALSE(editor.selectedStep()->showsClickHighlight);
    EXPECT_EQ(editor.selectedStep()->annotations.size(), 2u);
    EXPECT_FALSE(editor.isClickHighlightSelected());

    editor.setSelectedAnnotationID(lower.id);
    editor.deleteSelectedCanvasObject();
    ASSERT_EQ(editor.selectedStep()->annotations.size(), 1u);
    EXPECT_EQ(editor.selectedStep()->annotations[0].id, upper.id);
    EXPECT_FALSE(editor.selectedAnnotationID());
}

TEST_F(EditorMarksTest, ReorderingTheTopMarkStillRecordsAnEdit)
{
    EditorModel& editor = openWithMarks();
    editor.setSelectedAnnotationID(upper.id);
    editor.bringSelectedAnnotationToFront();
    EXPECT_TRUE(editor.canUndo());
    EXPECT_FALSE(editor.isSaved());
    editor.setSelectedAnnotationID(lower.id);
    editor.bringSelectedAnnotationToFront();
    EXPECT_EQ(editor.selectedStep()->annotations.back().id, lower.id);
}

} // namespace
} // namespace qv::test
