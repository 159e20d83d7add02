#include "KeyboardWalk.h"
#include "QVButton.h"
#include "QVLabel.h"
#include "QVSegmentedControl.h"
#include "editor/CanvasView.h"
#include "editor/tests/EditorTestSupport.h"
#include "editorview/EditorView.h"
#include "editorview/RecordingHeaderButton.h"
#include "editorview/RecordingTimelineLayout.h"
#include "editorview/RecordingTimelineView.h"
#include "editorview/StepListPanel.h"
#include "editorview/StepListView.h"
#include "editorview/ToolPalette.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

namespace qv {
namespace {

using test::clickStep;

class EditorViewTest : public test::EditorFixture {
protected:
    EditorView& show(CaptureSession session)
    {
        view.reset(); // before the model it shows
        open(std::move(session));
        view = std::make_unique<EditorView>(
            *model, [this](std::optional<double> time) { played.push_back(time); }, [this] { ++exports; });
        view->resize(1280, 760);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        QCoreApplication::processEvents();
        return *view;
    }

    std::unique_ptr<EditorView> view;
    std::vector<std::optional<double>> played;
    int exports = 0;
};

CaptureSession recorded(std::optional<double> duration, std::vector<std::optional<double>> times)
{
    std::vector<CaptureStep> steps;
    for (std::size_t i = 0; i < times.size(); ++i)
        steps.push_back(clickStep(QStringLiteral("Step %1").arg(i + 1), std::nullopt, times[i]));
    CaptureSession session = test::sessionWith(std::move(steps));
    session.recordingFile = QStringLiteral("recording.mp4");
    session.recordingDuration = duration;
    return session;
}

TEST_F(EditorViewTest, TheRecordingsHeaderAndTimelineAppearOnlyWhenTheSessionHasThem)
{
    show(test::sessionWith({clickStep("A")}));
    EXPECT_FALSE(view->recordingHeader()->isVisible());
    EXPECT_FALSE(view->recordingTimeline());

    // A recording without a length and without timed steps: the header alone, without a length.
    show(recorded(std::nullopt, {std::nullopt}));
    EXPECT_TRUE(view->recordingHeader()->isVisible());
    EXPECT_EQ(view->recordingHeader()->durationText(), "");
    EXPECT_FALSE(view->recordingTimeline());

    show(recorded(125.4, {2.0, std::nullopt}));
    EXPECT_EQ(view->recordingHeader()->durationText(), "02:05");
    ASSERT_TRUE(view->recordingTimeline());
    EXPECT_EQ(view->recordingTimeline()->height(), int(RecordingTimelineLayout::height));
    // A timed step added later puts its marker on the timeline at once.
    model->updateSelectedStep(std::nullopt, [](CaptureStep& step) { step.recordingTime = 60; });
    EXPECT_EQ(view->recordingTimeline()->timeline().markers.size(), 1u);
}

TEST_F(EditorViewTest, TheRecordingIsAskedForWithoutATimeFromTheHeaderAndAtTheMarkersTimeFromTheTimeline)
{
    show(recorded(90, {10.0, 50.0}));
    model->setSelectedStepID(step(1).id);
    QTest::mouseClick(view->recordingHeader(), Qt::LeftButton);
    RecordingTimelineView* timeline = view->recordingTimeline();
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->selectedStepID(), step(1).id);
    QTest::mouseClick(timeline->playButton(), Qt::LeftButton);
    EXPECT_EQ(played, (std::vector<std::optional<double>>{std::nullopt, 50.0}));

    // A marker click selects exactly its step; the list follows.
    const double x = RecordingTimelineLayout::markerCentre(timeline->strip()->width(), 10.0 / 90);
    QTest::mouseClick(timeline->strip(), Qt::LeftButton, {}, QPoint(int(std::lround(x)), 17));
    EXPECT_EQ(model->selectedStepIDs(), QSet<QUuid>{step(0).id});
    EXPECT_EQ(timeline->selectedStepID(), step(0).id);
}

TEST_F(EditorViewTest, WhatTheOwnerCannotDoIsNotOffered)
{
    open(recorded(90, {10.0}));
    EditorView bare(*model, nullptr, nullptr);
    EXPECT_FALSE(bare.exportButton()->isEnabled());
    EXPECT_FALSE(bare.recordingHeader()->isEnabled());
    ASSERT_TRUE(bare.recordingTimeline());
    EXPECT_FALSE(bare.recordingTimeline()->playButton()->isEnabled());
}

TEST_F(EditorViewTest, TheInspectorTurnsToTheObjectTabWhileSomethingIsSelectedOnTheCanvas)
{
    CaptureSession session = test::sessionWith({clickStep("A"), clickStep("B")});
    session.steps[0].annotations = {test::mark(AnnotationKind::rectangle, {10, 10}, {90, 90})};
    show(std::move(session));
    EXPECT_EQ(view->inspectorTab(), InspectorTab::page);

    const QUuid mark = step(0).annotations.front().id;
    model->setSelectedAnnotationID(mark);
    EXPECT_EQ(view->inspectorTab(), InspectorTab::object);
    model->setSelectedStepID(step(1).id); // another step clears the canvas selection
    EXPECT_EQ(view->inspectorTab(), InspectorTab::page);
    model->setClickHighlightSelected(true);
    EXPECT_EQ(view->inspectorTab(), InspectorTab::object);
    model->setSelectedStepID(step(0).id);
    model->setSelectedAnnotationID(mark);
    model->deleteSelectedAnnotation();
    EXPECT_EQ(view->inspectorTab(), InspectorTab::page);

    // Chosen by hand, a tab stays until the canvas selection changes.
    QTest::mouseClick(view->inspectorTabPicker()->segment(1), Qt::LeftButton);
    EXPECT_EQ(view->inspectorTab(), InspectorTab::object);
    model->setTool(EditorTool::arrow);
    EXPECT_EQ(view->inspectorTab(), InspectorTab::object);
    EXPECT_TRUE(view->objectInspectorHost()->isVisible());
}

TEST_F(EditorViewTest, AClickWithTheTextToolTakesTheKeysAtOnceAndAnEmptyTextGoesWhenTheyLeave)
{
    CaptureSession session = test::sessionWith({clickStep("A", QStringLiteral("a.png")), clickStep("B")});
    session.steps[0].isFramed = false;
    open(session, {{QStringLiteral("a.png"), QSize(1280, 800)}});
    view = std::make_unique<EditorView>(*model, nullptr, nullptr);
    view->resize(1280, 760);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    ASSERT_TRUE(waitFor([&] { return view->canvas()->canvasGeometry().has_value(); }));
    view->stepList()->setFocus(); // where the focus is after choosing a step
    CanvasView* canvas = view->canvas();
    const auto placeText = [&](QPointF pixel) {
        model->setTool(EditorTool::text);
        QTest::mouseClick(canvas, Qt::LeftButton, Qt::NoModifier, canvas->canvasGeometry()->viewPoint(pixel).toPoint());
    };

    placeText({200, 200});
    ASSERT_EQ(step(0).annotations.size(), 1u);
    QWidget* typing = QApplication::focusWidget();
    ASSERT_TRUE(typing);
    EXPECT_EQ(typing->objectName(), "inspector.mark.text");
    QTest::keyClicks(typing, "Click here first");
    EXPECT_EQ(step(0).annotations.front().text, "Click here first");
    QTest::keyClick(typing, Qt::Key_Return);
    EXPECT_FALSE(model->editingTextMarkID());

    // Placed and left without a word (the step list takes the focus back): nothing stays behind.
    placeText({600, 500});
    ASSERT_EQ(step(0).annotations.size(), 2u);
    view->stepList()->setFocus();
    EXPECT_EQ(step(0).annotations.size(), 1u);
    EXPECT_EQ(step(0).annotations.front().text, "Click here first");
}

TEST_F(EditorViewTest, NoStepRowIsHeardAsFocusedWhileTheTitleFieldHasTheFocus)
{
    EditorView& shown = show(test::sessionWith({clickStep("Open Settings"), clickStep("Click Save")}));
    shown.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&shown));
    auto* list = shown.findChild<StepListView*>();
    ASSERT_TRUE(list);
    const auto focusedRows = [&] {
        QAccessibleInterface* listInterface = QAccessible::queryAccessibleInterface(list);
        int focused = 0;
        for (int index = 0; index < listInterface->childCount(); ++index) {
            QAccessibleInterface* row = listInterface->child(index);
            focused += row && row->role() != QAccessible::ScrollBar && row->state().focused ? 1 : 0;
        }
        return focused;
    };
    list->setFocus(Qt::TabFocusReason);
    test::pressKey(shown, Qt::Key_Down);
    ASSERT_TRUE(list->currentIndex().isValid());
    EXPECT_EQ(focusedRows(), 1);
    const QModelIndex current = list->currentIndex();

    auto* title = shown.findChild<QWidget*>(QStringLiteral("inspector.step.title"));
    ASSERT_TRUE(title);
    QWidget* field = title->focusProxy() ? title->focusProxy() : title;
    field->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(field->hasFocus());
    EXPECT_EQ(focusedRows(), 0);

    // Back in the list, on the row it left.
    list->setFocus(Qt::BacktabFocusReason);
    EXPECT_EQ(list->currentIndex(), current);
    EXPECT_EQ(focusedRows(), 1);
}

TEST_F(EditorViewTest, ColumnsKeepTheirWidthsAndExportGoesToTheOwner)
{
    show(test::sessionWith({clickStep("A")}));
    const QList<int> sizes = view->splitter()->sizes();
    ASSERT_EQ(sizes.size(), 3);
    EXPECT_EQ(sizes[0], EditorView::stepListWidths.ideal);
    EXPECT_EQ(view->splitter()->widget(0)->maximumWidth(), EditorView::stepListWidths.maximum);
    // The inspector's widths are its content's; the scroll bar comes on top.
    const auto* inspector = view->findChild<QScrollArea*>(QStringLiteral("editor.inspector"));
    ASSERT_TRUE(inspector);
    const int bar = inspector->verticalScrollBar()->width();
    EXPECT_EQ(inspector->viewport()->width(), EditorView::inspectorWidths.ideal);
    EXPECT_EQ(view->splitter()->widget(2)->minimumWidth() - bar, EditorView::inspectorWidths.minimum);
    EXPECT_EQ(view->toolPalette()->width(), ToolPalette::columnWidth);

    view->resize(900, 560); // the window's smallest
    QCoreApplication::processEvents();
    EXPECT_GE(view->splitter()->widget(1)->width(), EditorView::canvasWidths.minimum);

    QTest::mouseClick(view->exportButton(), Qt::LeftButton);
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(view->exportButton()->height(), 40);
}

} // namespace
} // namespace qv
