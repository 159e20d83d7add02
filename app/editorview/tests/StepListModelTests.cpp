#include "editor/tests/EditorTestSupport.h"
#include "editorview/StepListModel.h"
#include "QVLocalized.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

namespace qv {
namespace {

using test::clickStep;
using RowKind = StepListModel::RowKind;

CaptureStep note(const QString& title)
{
    return CaptureStep::textBlock(ActionKind::note, title, "", QUuid::createUuid());
}

class StepListModelTest : public test::EditorFixture {
protected:
    // Steps: A, B (skipped), a note, C, D (skipped).
    StepListModel& openRows()
    {
        CaptureSession session =
            test::sessionWith({clickStep("A"), clickStep("B"), note("Careful"), clickStep("C"), clickStep("D")});
        session.steps[1].isSkipped = true;
        session.steps[4].isSkipped = true;
        open(std::move(session));
        rows = std::make_unique<StepListModel>(*model);
        tester = std::make_unique<QAbstractItemModelTester>(rows.get(), QAbstractItemModelTester::FailureReportingMode::Warning);
        return *rows;
    }

    std::vector<QString> titles() const
    {
        std::vector<QString> result;
        for (int row = 0; row < rows->rowCount(); ++row)
            result.push_back(rows->rowKind(row) == RowKind::skippedGroup ? QStringLiteral("[skipped]") : rows->step(row)->title);
        return result;
    }

    std::vector<std::optional<int>> ordinals() const
    {
        std::vector<std::optional<int>> result;
        for (int row = 0; row < rows->rowCount(); ++row)
            result.push_back(rows->ordinal(row));
        return result;
    }

    std::unique_ptr<StepListModel> rows;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(StepListModelTest, StepsNotSkippedComeFirstNumberedThenTheCollapsedGroup)
{
    openRows();
    EXPECT_EQ(titles(), (std::vector<QString>{"A", "Careful", "C", "[skipped]"}));
    EXPECT_EQ(ordinals(), (std::vector<std::optional<int>>{1, std::nullopt, 2, std::nullopt}));
    EXPECT_EQ(rows->visibleStepIDs(), (std::vector{step(0).id, step(2).id, step(3).id}));
    EXPECT_EQ(rows->index(3).data().toString(), QVLocalized("editor.skippedSteps.count", 2));

    // Only steps not skipped move; the group's row is not even selectable.
    EXPECT_TRUE(rows->flags(rows->index(0)) & Qt::ItemIsDragEnabled);
    EXPECT_FALSE(rows->flags(rows->index(3)) & Qt::ItemIsSelectable);

    rows->setShowsSkippedSteps(true);
    EXPECT_EQ(titles(), (std::vector<QString>{"A", "Careful", "C", "[skipped]", "B", "D"}));
    EXPECT_EQ(ordinals().back(), std::nullopt); // skipped steps have no number
    EXPECT_TRUE(rows->flags(rows->index(4)) & Qt::ItemIsSelectable);
    EXPECT_FALSE(rows->flags(rows->index(4)) & Qt::ItemIsDragEnabled);
}

TEST_F(StepListModelTest, ScreenReadersHearWhatEachRowShows)
{
    CaptureStep marked = clickStep("Open the menu");
    marked.annotations.push_back(Annotation{.kind = AnnotationKind::arrow});
    CaptureStep skipped = clickStep("Close the tab");
    skipped.isSkipped = true;
    open(test::sessionWith({marked, note("Careful"), note(""),
                            CaptureStep::textBlock(ActionKind::section, "", "Set-up", QUuid::createUuid()), skipped}));
    rows = std::make_unique<StepListModel>(*model);
    rows->setShowsSkippedSteps(true);
    const QString expected[] = {
        "1, Open the menu, " + QVLocalized("editor.markCount", qint64(1)),
        "Careful, " + QVLocalized("kind.note"),
        QVLocalized("editor.emptyNote") + ", " + QVLocalized("kind.note"),
        "Set-up, " + QVLocalized("kind.section"),
        QVLocalized("editor.skippedSteps.count", qint64(1)),
        // Struck through on the screen: said in words.
        "Close the tab, " + QVLocalized("editor.skipped"),
    };
    for (int row = 0; row < 6; ++row)
        EXPECT_EQ(rows->index(row).data(Qt::AccessibleTextRole).toString(), expected[row]) << row;
}

TEST_F(StepListModelTest, SkippingRenumbersAndWithoutSkippedStepsThereIsNoGroup)
{
    openRows();
    model->toggleSkip(step(0).id);
    EXPECT_EQ(titles(), (std::vector<QString>{"Careful", "C", "[skipped]"}));
    EXPECT_EQ(rows->ordinal(1), 1);
    model->setSelectedStepIDs({step(0).id, step(1).id, step(4).id});
    model->toggleSkipSelection(); // A, B and D all skipped: include them
    EXPECT_EQ(titles(), (std::vector<QString>{"A", "B", "Careful", "C", "D"}));
    EXPECT_EQ(ordinals(), (std::vector<std::optional<int>>{1, 2, std::nullopt, 3, 4}));
}

// The rows are places that a screen reader keeps: an edit repaints them, and a deletion takes the
// last place away while the places before it show what now stands there; nothing is reset.
TEST_F(StepListModelTest, EditsAndDeletionsChangeThePlacesWithoutResettingThem)
{
    openRows();
    QSignalSpy resets(rows.get(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(rows.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy removals(rows.get(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy rearranged(rows.get(), &StepListModel::rowsRearranged);
    model->updateSelectedStep(QStringLiteral("title"), [](CaptureStep& step) { step.title = "A, renamed"; });
    EXPECT_GE(changes.count(), 1);
    EXPECT_EQ(rearranged.count(), 0);
    EXPECT_EQ(titles().front(), "A, renamed");
    const std::vector<QString> before = titles();
    model->deleteStep(step(2).id); // the note
    EXPECT_EQ(resets.count(), 0);
    ASSERT_EQ(removals.count(), 1);
    EXPECT_EQ(removals[0][1].toInt(), int(before.size()) - 1) << "the last place goes";
    EXPECT_EQ(rearranged.count(), 1);
    EXPECT_EQ(titles(), (std::vector<QString>{before[0], before[2], before[3]}));
}

} // namespace
} // namespace qv
