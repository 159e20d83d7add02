// The canvas widget rendered offscreen: what it shows in place of a picture, the overlays it draws
// over one (read back pixel by pixel), and mouse drags that end as stored marks.
#include "EditorTestSupport.h"
#include "QVLocalized.h"
#include "QVSpinner.h"
#include "editor/CanvasView.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include <cmath>

namespace qv::test {
namespace {

// The picture is 1920 × 1080 pixels of one grey, shown at two pixels a point at (24, 80).
class CanvasViewTest : public EditorFixture {
protected:
    const QColor grey{200, 200, 200};
    Annotation box = mark(AnnotationKind::rectangle, {600, 600}, {800, 700});
    CaptureStep first = clickStep("One", QStringLiteral("one.png"));
    std::unique_ptr<CanvasView> view;

    void SetUp() override
    {
        first.isFramed = false;
        first.annotations = {box};
        const CaptureSession session = sessionWith({first, CaptureStep::textBlock(ActionKind::note, "N", "", QUuid::createUuid())});
        store.create(session);
        writeScreenshot(session.id, "one.png", {1920, 1080}, grey);
        model = std::make_unique<EditorModel>(session, store, scheduler);
        view = std::make_unique<CanvasView>(*model);
        view->resize(1008, 700);
        ASSERT_TRUE(waitFor([&] { return !model->canvasImage().isNull(); }));
    }

    QPointF at(QPointF pixel) const { return view->canvasGeometry()->viewPoint(pixel); }
    QColor pixel(const QImage& image, QPointF point) const { return image.pixelColor(point.toPoint()); }
    QImage render() const { return view->grab().toImage(); }

    static bool isAccent(const QColor& color)
    {
        return color.red() > 200 && color.green() < 150 && color.blue() < 130;
    }

    void send(QEvent::Type type, QPointF point, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, point, view->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view.get(), &event);
    }

    void drag(QPointF fromPixel, QPointF toPixel, bool release = true)
    {
        const QPointF from = at(fromPixel);
        const QPointF to = at(toPixel);
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int i = 1; i <= 5; ++i)
            send(QEvent::MouseMove, from + (to - from) * (i / 5.0), Qt::LeftButton);
        if (release)
            send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
};

TEST_F(CanvasViewTest, ShowsWhyThereIsNoPicture)
{
    EXPECT_EQ(view->placeholder(), CanvasView::Placeholder::none);
    model->setSelectedStepID(model->session().steps[1].id);
    model->refreshCanvas();
    EXPECT_EQ(view->placeholder(), CanvasView::Placeholder::note);
    model->setSelectedStepID(std::nullopt);
    model->refreshCanvas();
    EXPECT_EQ(view->placeholder(), CanvasView::Placeholder::noStep);
    model->setSelectedStepID(first.id);
    model->refreshCanvas();
    EXPECT_EQ(view->placeholder(), CanvasView::Placeholder::loading);
    const auto* spinner = view->findChild<QVSpinner*>();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isVisibleTo(view.get()));
    EXPECT_EQ(spinner->accessibleName(), QVLocalized("canvas.loading.title"));
    ASSERT_TRUE(waitFor([&] { return view->placeholder() == CanvasView::Placeholder::none; }));
    EXPECT_FALSE(spinner->isVisibleTo(view.get()));

    QFile::remove(store.imagesDirectory(model->session().id) + "/one.png");
    model->updateSelectedStep(std::nullopt, [](CaptureStep& step) { step.screenshotFile = "two.png"; });
    EXPECT_TRUE(waitFor([&] { return view->placeholder() == CanvasView::Placeholder::missingPicture; }));
}

TEST_F(CanvasViewTest, DrawsWhiteHandlesRingedInTheAccentOnTheSelectedMark)
{
    // The right handle sits at (424, 405); 3.5 points to its left lies its ring, inside the box.
    const QPoint handle = at({800, 650}).toPoint();
    const QPoint ring = handle - QPoint(4, 0);
    const QImage plain = render();
    EXPECT_NE(plain.pixelColor(handle), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(ring), grey);

    model->setSelectedAnnotationID(box.id);
    const QImage selected = render();
    for (const auto& [name, point] : AnnotationGeometry::resizeHandles(box))
        EXPECT_EQ(pixel(selected, at(point)), QColor(Qt::white)) << toString(name).toStdString();
    EXPECT_TRUE(isAccent(selected.pixelColor(ring))) << selected.pixelColor(ring).name().toStdString();
}

TEST_F(CanvasViewTest, RingsTheSelectedClickHighlightFourPointsOutside)
{
    model->setClickHighlightSelected(true);
    const QImage image = render();
    // The ring of radius 24 pixels is 12 points at this scale: the selection ring lies 16 points
    // from its centre, a dashed accent stroke, with white handles on the ring itself.
    const QPointF center = at({400, 300});
    const auto accentOnCircle = [&](double radius) {
        int count = 0;
        for (int degrees = 0; degrees < 360; degrees += 10) {
            const double angle = degrees * M_PI / 180;
            count += isAccent(pixel(image, center + QPointF(radius * std::cos(angle), radius * std::sin(angle))));
        }
        return count;
    };
    EXPECT_GE(accentOnCircle(15.25), 10);
    EXPECT_EQ(accentOnCircle(19), 0);
    for (const QPointF handle : {QPointF(400, 276), QPointF(424, 300), QPointF(400, 324), QPointF(376, 300)})
        EXPECT_EQ(pixel(image, at(handle)), QColor(Qt::white));
}

TEST_F(CanvasViewTest, PreviewsAHighlightMultipliedOverThePicture)
{
    model->setNewMarkColor(0x0000FF); // a highlight is yellow whatever the colour of new marks
    model->setTool(EditorTool::highlight);
    drag({100, 100}, {500, 400}, false);
    const QColor blended = pixel(render(), at({300, 250}));
    // Multiply at 0.34: 0.66 × picture + 0.34 × picture × highlight.
    const QColor highlight(0xFF, 0xE2, 0x4A);
    const auto expected = [&](int picture, int mark) { return 0.66 * picture + 0.34 * picture * mark / 255.0; };
    EXPECT_NEAR(blended.red(), expected(grey.red(), highlight.red()), 3);
    EXPECT_NEAR(blended.green(), expected(grey.green(), highlight.green()), 3);
    EXPECT_NEAR(blended.blue(), expected(grey.blue(), highlight.blue()), 3);
}

TEST_F(CanvasViewTest, DragsWithTheMouseBecomeStoredMarksAndCrops)
{
    model->setTool(EditorTool::rectangle);
    drag({100, 120}, {300, 260});
    model->setTool(EditorTool::arrow);
    drag({900, 900}, {1200, 700});
    const std::vector<Annotation>& marks = model->selectedStep()->annotations;
    ASSERT_EQ(marks.size(), 3u);
    EXPECT_EQ(marks[1].kind, AnnotationKind::rectangle);
    EXPECT_EQ(marks[1].start, QPointF(100, 120));
    EXPECT_EQ(marks[1].end, QPointF(300, 260));
    EXPECT_EQ(marks[2].kind, AnnotationKind::arrow);
    EXPECT_EQ(marks[2].start, QPointF(900, 900));
    EXPECT_EQ(marks[2].end, QPointF(1200, 700));

    // With the select tool the box moves.
    drag({700, 650}, {720, 660});
    EXPECT_EQ(model->selectedStep()->annotations[0].start, box.start + QPointF(20, 10));

    model->setTool(EditorTool::crop);
    drag({200, 100}, {1000, 700});
    EXPECT_EQ(model->selectedStep()->customCrop, QRectF(200, 100, 800, 600));
    EXPECT_EQ(model->tool(), EditorTool::select);
}

TEST_F(CanvasViewTest, LabelsAManualCropOnlyWithTheCropToolAndNoDrag)
{
    model->setCustomCrop(QRectF(200, 100, 800, 600));
    scheduler.advance(EditorModel::canvasEditDelay);
    ASSERT_TRUE(waitFor([&] { return model->canvasCropRect() == QRectF(200, 100, 800, 600); }));
    const QRectF imageRect = view->canvasGeometry()->imageRect();
    const auto accentAcrossLabel = [&] {
        const QImage image = render();
        const int y = int(imageRect.top() + 16);
        int count = 0;
        for (int x = int(imageRect.center().x()) - 60; x <= int(imageRect.center().x()) + 60; ++x)
            count += isAccent(image.pixelColor(x, y));
        return count;
    };
    EXPECT_EQ(accentAcrossLabel(), 0);
    model->setTool(EditorTool::crop);
    EXPECT_GT(accentAcrossLabel(), 10);
    drag({300, 300}, {500, 500}, false);
    EXPECT_EQ(accentAcrossLabel(), 0);
}

} // namespace
} // namespace qv::test
