// Taps and drags on the canvas, fed as mouse input in view points over a 1920 × 1080 picture shown
// at two pixels per point.
#include "editor/CanvasGestures.h"
#include "EditorTestSupport.h"

namespace qv::test {
namespace {

class CanvasGesturesTest : public EditorFixture {
protected:
    // 960 × 540 points for the picture, at (24, 80).
    const CanvasGeometry geometry{QSizeF(1008, 700), QSizeF(1920, 1080), QRectF()};
    Annotation box = mark(AnnotationKind::rectangle, {600, 600}, {800, 700});
    std::unique_ptr<CanvasGestures> gestures;

    void SetUp() override
    {
        CaptureStep first = clickStep("One", QStringLiteral("one.png"));
        first.annotations = {box};
        open(sessionWith({first}), {{"one.png", QSize(1920, 1080)}});
        ASSERT_TRUE(waitFor([&] { return !model->canvasImage().isNull(); }));
        gestures = std::make_unique<CanvasGestures>(*model);
    }

    QPointF view(QPointF pixel) const { return geometry.viewPoint(pixel); }

    void drag(QPointF from, QPointF to)
    {
        gestures->press(view(from));
        for (double t : {0.25, 0.5, 0.75, 1.0})
            gestures->move(view(from + (to - from) * t), geometry);
        gestures->release(view(to), geometry);
    }

    void tap(QPointF at)
    {
        gestures->press(view(at));
        gestures->release(view(at), geometry);
    }

    const std::vector<Annotation>& marks() const { return step(0).annotations; }
};

TEST_F(CanvasGesturesTest, TurnsElevenPointsIntoTheHitToleranceInPixels)
{
    ASSERT_DOUBLE_EQ(geometry.pixelsPerPoint(), 2);
    // The click ring: centre (400, 300), radius 24, so 24 + 22 pixels away is still on it.
    tap({400, 300 + 46});
    EXPECT_TRUE(model->isClickHighlightSelected());
    tap({400, 300 + 48});
    EXPECT_FALSE(model->isClickHighlightSelected());
}

TEST_F(CanvasGesturesTest, AHandleOfTheSelectedMarkWinsOverTheMarkOnTopOfIt)
{
    const Annotation cover = mark(AnnotationKind::rectangle, {560, 560}, {640, 640});
    model->addAnnotation(cover); // drawn above the box, right over its top-left handle
    model->setSelectedAnnotationID(box.id);
    drag({600, 600}, {550, 580});
    ASSERT_EQ(marks().size(), 2u);
    EXPECT_EQ(marks()[0].start, QPointF(550, 580)); // the box grew
    EXPECT_EQ(marks()[1].start, cover.start);       // the cover did not move
}

TEST_F(CanvasGesturesTest, ASelectedRingsHandleWinsOverAMarkOnIt)
{
    const Annotation cover = mark(AnnotationKind::rectangle, {380, 260}, {420, 290}); // over the top handle
    model->addAnnotation(cover);
    model->setClickHighlightSelected(true);
    drag({400, 276}, {400, 250});
    EXPECT_EQ(step(0).clickHighlightRadius, 50);
    EXPECT_EQ(marks().back(), cover);
    EXPECT_TRUE(model->isClickHighlightSelected());
}

TEST_F(CanvasGesturesTest, APressBecomesADragOnlyTwoPointsAway)
{
    model->setTool(EditorTool::badge);
    gestures->press(view({100, 100}));
    gestures->move(view({100, 100}) + QPointF(1.9, 0), geometry);
    gestures->release(view({100, 100}) + QPointF(1.9, 0), geometry);
    ASSERT_EQ(marks().size(), 2u);
    EXPECT_EQ(marks().back().start, QPointF(100, 100)); // a tap places the badge where it was pressed
    EXPECT_EQ(marks().back().end, QPointF(100, 100));

    model->setTool(EditorTool::badge);
    gestures->press(view({100, 100}));
    gestures->move(view({100, 100}) + QPointF(2, 0), geometry);
    gestures->release(view({100, 100}) + QPointF(2, 0), geometry);
    ASSERT_EQ(marks().size(), 3u);
    EXPECT_EQ(marks().back().end, QPointF(104, 100)); // a drag ends where it was released
}

TEST_F(CanvasGesturesTest, ANewPressForgetsADragWhoseReleaseNeverCame)
{
    gestures->press(view({700, 650}));
    gestures->move(view({720, 650}), geometry); // moves the box; the release is lost
    ASSERT_TRUE(gestures->movingMark());
    const Annotation moved = marks()[0];

    drag({100, 900}, {300, 1000}); // empty picture area: nothing to grab
    EXPECT_EQ(marks()[0], moved);
    EXPECT_FALSE(gestures->dragStart());
}

TEST_F(CanvasGesturesTest, DraggingAMarkSelectsAndMovesItWhole)
{
    drag({700, 650}, {760, 610});
    EXPECT_EQ(model->selectedAnnotationID(), box.id);
    Annotation expected = box;
    expected.start += QPointF(60, -40);
    expected.end += QPointF(60, -40);
    EXPECT_EQ(marks()[0], expected);
    // Dragged again within a second: the same undo entry.
    drag({760, 610}, {700, 650});
    model->undo();
    EXPECT_EQ(marks()[0], box);
    EXPECT_FALSE(model->canUndo());
}

TEST_F(CanvasGesturesTest, TheClickHighlightIsSelectedByItsBodyBeforeItsHandlesResizeIt)
{
    // The top handle point lies on the ring, so the first drag takes the body and moves the ring.
    drag({400, 276}, {420, 276});
    EXPECT_TRUE(model->isClickHighlightSelected());
    EXPECT_EQ(step(0).clickHighlightPoint, QPointF(420, 300));
    EXPECT_EQ(step(0).clickHighlightRadius, 24);

    // Now selected, its handle resizes it, within 6 to 60 times the scale of 2.
    drag({420, 276}, {420, -2000});
    EXPECT_EQ(step(0).clickHighlightRadius, 120);
    drag({420 + 120, 300}, {421, 300});
    EXPECT_EQ(step(0).clickHighlightRadius, 12);

    // The move and the resizes right after it are two undo entries.
    model->undo();
    EXPECT_EQ(step(0).clickHighlightPoint, QPointF(420, 300));
    EXPECT_EQ(step(0).clickHighlightRadius, 24);
    model->undo();
    EXPECT_FALSE(step(0).clickHighlightPoint);
    EXPECT_FALSE(model->canUndo());
}

TEST_F(CanvasGesturesTest, DrawsNewMarksWhenTheDragMeansIt)
{
    model->setTool(EditorTool::rectangle);
    drag({100, 100}, {105, 100});
    EXPECT_EQ(marks().size(), 1u);
    EXPECT_EQ(model->tool(), EditorTool::rectangle);
    drag({100, 100}, {106, 100});
    ASSERT_EQ(marks().size(), 2u);
    EXPECT_EQ(marks().back().kind, AnnotationKind::rectangle);
    EXPECT_EQ(marks().back().colorHex, model->newMarkColor());
    EXPECT_EQ(model->tool(), EditorTool::select);

    model->setTool(EditorTool::highlight);
    drag({100, 200}, {300, 260});
    EXPECT_EQ(marks().back().colorHex, EditorModel::highlightMarkColor);

    model->setTool(EditorTool::text);
    drag({100, 400}, {110, 400});
    EXPECT_EQ(marks().back().kind, AnnotationKind::text);
    EXPECT_NEAR(marks().back().fontSize, 0.022 * 1920, 1e-9);
}

TEST_F(CanvasGesturesTest, ATapPlacesOnlyTextsAndBadges)
{
    for (EditorTool tool : {EditorTool::rectangle, EditorTool::arrow, EditorTool::ellipse, EditorTool::redaction,
                            EditorTool::highlight, EditorTool::crop}) {
        model->setTool(tool);
        tap({100, 100});
    }
    EXPECT_EQ(marks().size(), 1u);
    model->setTool(EditorTool::badge);
    tap({100, 100});
    ASSERT_EQ(marks().size(), 2u);
    EXPECT_EQ(marks().back().start, marks().back().end);
}

TEST_F(CanvasGesturesTest, ACropMustBeWiderAndTallerThan24PixelsInsideThePicture)
{
    model->setTool(EditorTool::crop);
    drag({100, 100}, {124, 400});
    EXPECT_FALSE(step(0).customCrop);
    EXPECT_EQ(model->tool(), EditorTool::crop);

    // A drag in the margin around the picture, or one that leaves only a sliver inside it, stores
    // nothing.
    drag({-300, 100}, {-20, 400});
    drag({-300, 100}, {10, 400});
    EXPECT_FALSE(step(0).customCrop);
    EXPECT_FALSE(model->canUndo());

    drag({100, 100}, {125, 400});
    EXPECT_EQ(step(0).customCrop, QRectF(100, 100, 25, 300));
    EXPECT_TRUE(step(0).isFramed);
    EXPECT_EQ(model->tool(), EditorTool::select);

    model->setTool(EditorTool::crop);
    drag({1800, 1000}, {2500, 1500});
    EXPECT_EQ(step(0).customCrop, QRectF(1800, 1000, 120, 80)); // clamped to the picture
}

TEST_F(CanvasGesturesTest, ChangingTheToolMidDragStartsTheDragAfresh)
{
    model->setTool(EditorTool::rectangle);
    gestures->press(view({100, 100}));
    gestures->move(view({200, 200}), geometry);
    ASSERT_TRUE(gestures->provisionalMark());
    model->setTool(EditorTool::ellipse);
    EXPECT_FALSE(gestures->dragStart());
    gestures->move(view({300, 300}), geometry);
    EXPECT_EQ(gestures->dragStart(), QPointF(100, 100));
    gestures->release(view({300, 300}), geometry);
    EXPECT_EQ(marks().back().kind, AnnotationKind::ellipse);
}

} // namespace
} // namespace qv::test
