#include "editor/tests/EditorTestSupport.h"
#include "editorview/StepListModel.h"
#include "editorview/StepListPanel.h"
#include "editorview/StepListView.h"

#include <QScrollBar>
#include <QTest>
#include <QThreadPool>

namespace qv {
namespace {

using test::clickStep;

class StepListViewTest : public test::EditorFixture {
protected:
    StepListView& show(CaptureSession session, std::vector<std::pair<QString, QSize>> screenshots = {},
                       QSize size = QSize(260, 600))
    {
        open(std::move(session), screenshots);
        panel = std::make_unique<StepListPanel>(*model, [this](std::optional<double> time) { played.push_back(time); },
                                                false);
        panel->resize(size);
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        settle();
        return panel->view();
    }

    // Lets the list lay out and report the rows on screen.
    void settle() { QCoreApplication::processEvents(); QCoreApplication::processEvents(); }

    StepListView& list() const { return panel->view(); }
    QPoint centreOf(int row) const { return list().visualRect(panel->rows().index(row)).center(); }
    QPoint upperPartOf(int row) const { return list().visualRect(panel->rows().index(row)).topLeft() + QPoint(40, 3); }

    // A press on one row, a drag in two moves and a release on the other: real mouse events, as the
    // platform delivers them to the list.
    void drag(QPoint from, QPoint to)
    {
        QWidget* viewport = list().viewport();
        QTest::mousePress(viewport, Qt::LeftButton, {}, from);
        QTest::mouseMove(viewport, from + (to - from) / 2);
        QTest::mouseMove(viewport, to);
        QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
    }

    std::vector<QString> order() const
    {
        std::vector<QString> titles;
        for (const CaptureStep& step : model->session().steps)
            titles.push_back(step.title);
        return titles;
    }

    std::unique_ptr<StepListPanel> panel;
    std::vector<std::optional<double>> played;
};

CaptureSession fourSteps()
{
    CaptureSession session = test::sessionWith({clickStep("A"), clickStep("B"), clickStep("C"), clickStep("D")});
    session.steps[1].isSkipped = true;
    return session;
}

TEST_F(StepListViewTest, DraggingARowReordersTheStepsAroundTheSkippedOnesAndOneUndoRestoresThem)
{
    show(fourSteps());
    // Rows: A, C, D, [skipped]. D goes above A; the skipped B keeps its place in the guide.
    drag(centreOf(2), upperPartOf(0));
    EXPECT_EQ(order(), (std::vector<QString>{"D", "B", "A", "C"}));
    EXPECT_FALSE(list().dropDestination());
    model->undo();
    EXPECT_EQ(order(), (std::vector<QString>{"A", "B", "C", "D"}));
    EXPECT_FALSE(model->canUndo());
}

TEST_F(StepListViewTest, DraggingSeveralSelectedRowsMovesThemTogether)
{
    show(fourSteps());
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centreOf(0));
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ControlModifier, centreOf(1));
    EXPECT_EQ(model->selectedStepIDs(), (QSet<QUuid>{step(0).id, step(2).id}));
    // A and C below D: a press on a selected row keeps the selection for the drag.
    drag(centreOf(1), list().visualRect(panel->rows().index(2)).bottomLeft() + QPoint(40, -2));
    EXPECT_EQ(order(), (std::vector<QString>{"D", "B", "A", "C"}));
    EXPECT_EQ(model->selectedStepIDs().size(), 2);
}

TEST_F(StepListViewTest, DroppingARowWhereItWasChangesNothing)
{
    show(fourSteps());
    drag(centreOf(1), centreOf(1) + QPoint(0, 12));
    EXPECT_EQ(order(), (std::vector<QString>{"A", "B", "C", "D"}));
    EXPECT_FALSE(model->canUndo());
}

TEST_F(StepListViewTest, TheListAndTheModelShareOneSelection)
{
    show(fourSteps());
    EXPECT_EQ(list().selectionModel()->selectedRows().size(), 1); // the first step, selected at opening
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(model->selectedStepID(), step(2).id);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, Qt::ShiftModifier, centreOf(2));
    EXPECT_EQ(model->selectedStepIDs(), (QSet<QUuid>{step(2).id, step(3).id}));

    model->setSelectedStepID(step(0).id);
    const QModelIndexList selected = list().selectionModel()->selectedRows();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front().row(), 0);
}

TEST_F(StepListViewTest, TheSkippedGroupOpensWithAClickAndItsRowsCanBeSelected)
{
    show(fourSteps());
    ASSERT_EQ(panel->rows().rowCount(), 4);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centreOf(3));
    EXPECT_TRUE(panel->showsSkippedSteps());
    ASSERT_EQ(panel->rows().rowCount(), 5);
    EXPECT_EQ(model->selectedStepID(), step(0).id); // the group's row selects nothing
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centreOf(4));
    EXPECT_EQ(model->selectedStepID(), step(1).id);
    // A skipped row does not drag.
    drag(centreOf(4), upperPartOf(0));
    EXPECT_EQ(order(), (std::vector<QString>{"A", "B", "C", "D"}));
}

TEST_F(StepListViewTest, AnotherFirstSelectedStepClearsTheSelectedMark)
{
    CaptureSession session = fourSteps();
    session.steps[0].annotations = {test::mark(AnnotationKind::rectangle, {10, 10}, {90, 90})};
    show(std::move(session));
    model->setSelectedAnnotationID(step(0).annotations.front().id);
    QTest::mouseClick(list().viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_FALSE(model->selectedAnnotationID());
}

// A guide of 500 steps, every one with a screenshot.
CaptureSession longGuide()
{
    std::vector<CaptureStep> steps;
    for (int i = 0; i < 500; ++i)
        steps.push_back(clickStep(QStringLiteral("Step %1").arg(i + 1), QStringLiteral("shot.png")));
    return test::sessionWith(std::move(steps));
}

class LongGuideTest : public StepListViewTest {
protected:
    // Runs the thumbnails asked for so far and waits until each has arrived; returns how many were
    // composed in all.
    int composeRequested()
    {
        scheduler.advance(std::chrono::milliseconds(100));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        return composed->count();
    }

    void startCounting() { composed = std::make_unique<test::SignalCounter>(model.get(), &EditorModel::thumbnailChanged); }

    std::unique_ptr<test::SignalCounter> composed;
};

TEST_F(LongGuideTest, OpensAndScrollsComposingOnlyTheThumbnailsOfRowsOnScreen)
{
    open(longGuide(), {{"shot.png", QSize(320, 180)}});
    startCounting();
    panel = std::make_unique<StepListPanel>(*model, nullptr, false);
    panel->resize(260, 700);
    panel->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
    settle();

    const qsizetype firstScreen = list().rowsOnScreen().size();
    EXPECT_GT(firstScreen, 5);
    EXPECT_LT(firstScreen, 30);
    EXPECT_EQ(composeRequested(), firstScreen);
    EXPECT_EQ(model->thumbnails().size(), firstScreen);

    // To the end and back to the top: each screen composes its own rows once.
    list().verticalScrollBar()->setValue(list().verticalScrollBar()->maximum());
    settle();
    EXPECT_TRUE(list().rowsOnScreen().contains(step(499).id));
    const int afterScroll = composeRequested();
    EXPECT_EQ(afterScroll, firstScreen + list().rowsOnScreen().size());
    list().verticalScrollBar()->setValue(0);
    settle();
    EXPECT_EQ(composeRequested(), afterScroll); // already composed and unchanged
    EXPECT_FALSE(model->thumbnails().contains(step(250).id));
}

TEST_F(LongGuideTest, ARowThatLeavesTheScreenBeforeItsThumbnailIsMadeAsksAgainWhenItReturns)
{
    show(longGuide(), {{"shot.png", QSize(320, 180)}}, QSize(260, 400));
    startCounting();
    // The first screen's thumbnails are asked for, then the list moves on before they are made.
    list().verticalScrollBar()->setValue(list().verticalScrollBar()->maximum() / 2);
    settle();
    EXPECT_FALSE(list().rowsOnScreen().contains(step(0).id));
    const int middle = composeRequested();
    EXPECT_EQ(middle, list().rowsOnScreen().size());
    EXPECT_FALSE(model->thumbnails().contains(step(0).id));

    list().verticalScrollBar()->setValue(0);
    settle();
    composeRequested();
    EXPECT_TRUE(model->thumbnails().contains(step(0).id));
}

} // namespace
} // namespace qv
