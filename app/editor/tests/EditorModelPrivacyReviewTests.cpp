// The walk through the redactions awaiting review.
#include "EditorTestSupport.h"

namespace qv::test {
namespace {

class PrivacyReviewTest : public EditorFixture {
protected:
    std::vector<CaptureStep> steps;

    // Five steps; pending redactions at the given (step, count) places, after an arrow on each step.
    EditorModel& openWithPending(const std::vector<std::pair<int, int>>& pending)
    {
        for (int i = 0; i < 5; ++i) {
            steps.push_back(clickStep(QString::number(i + 1)));
            steps.back().annotations.push_back(mark(AnnotationKind::arrow, {1, 1}, {9, 9}));
        }
        for (const auto& [step, count] : pending) {
            for (int n = 0; n < count; ++n)
                steps[std::size_t(step)].annotations.push_back(
                    mark(AnnotationKind::redaction, {10.0 * n, 10}, {10.0 * n + 8, 20}, true));
        }
        return open(sessionWith(steps));
    }

    std::pair<QString, std::optional<QUuid>> selection() const
    {
        return {model->selectedStep()->title, model->selectedAnnotationID()};
    }
    QUuid pendingMark(int step, int n) const { return steps[std::size_t(step)].annotations[std::size_t(n + 1)].id; }
};

TEST_F(PrivacyReviewTest, ConfirmsEachPendingRedactionOnceInGuideOrder)
{
    EditorModel& editor = openWithPending({{1, 2}, {4, 1}});
    editor.setTool(EditorTool::crop);
    editor.selectFirstPendingPrivacyRedaction(false);
    EXPECT_EQ(selection(), std::pair(QString("2"), std::optional(pendingMark(1, 0))));
    EXPECT_EQ(editor.tool(), EditorTool::select);

    editor.setTool(EditorTool::arrow);
    editor.reviewSelectedRedactionAndContinue();
    EXPECT_EQ(selection(), std::pair(QString("2"), std::optional(pendingMark(1, 1))));
    editor.reviewSelectedRedactionAndContinue();
    EXPECT_EQ(selection(), std::pair(QString("5"), std::optional(pendingMark(4, 0))));
    editor.reviewSelectedRedactionAndContinue();
    EXPECT_EQ(selection(), std::pair(QString("5"), std::optional(pendingMark(4, 0)))); // none left
    EXPECT_EQ(editor.tool(), EditorTool::arrow);
    for (const CaptureStep& step : editor.session().steps)
        EXPECT_TRUE(step.pendingPrivacyRedactions().empty());

    // One undo puts the last confirmation back to pending.
    editor.undo();
    EXPECT_EQ(step(4).pendingPrivacyRedactions().size(), 1u);
}

TEST_F(PrivacyReviewTest, WrapsAroundToTheStartOfTheGuide)
{
    EditorModel& editor = openWithPending({{0, 1}, {3, 1}});
    editor.setSelectedStepIDs({steps[3].id, steps[2].id});
    editor.selectFirstPendingPrivacyRedaction(true);
    EXPECT_EQ(selection(), std::pair(QString("3"), std::optional<QUuid>())); // the earliest selected has none
    editor.setSelectedStepID(steps[3].id);
    editor.selectFirstPendingPrivacyRedaction(true);
    editor.reviewSelectedRedactionAndContinue();
    EXPECT_EQ(selection(), std::pair(QString("1"), std::optional(pendingMark(0, 0))));
    EXPECT_EQ(editor.selectedStepIDs().size(), 1);
}

TEST_F(PrivacyReviewTest, LeavesAnythingButAPendingRedactionAlone)
{
    EditorModel& editor = openWithPending({{1, 1}});
    editor.setSelectedStepID(steps[1].id);
    editor.setSelectedAnnotationID(steps[1].annotations[0].id); // the arrow
    editor.reviewSelectedRedactionAndContinue();
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(editor.selectedAnnotationID(), steps[1].annotations[0].id);

    // With nothing selected, the scope is the whole guide.
    editor.setSelectedStepID(std::nullopt);
    editor.selectFirstPendingPrivacyRedaction(true);
    EXPECT_EQ(selection(), std::pair(QString("2"), std::optional(pendingMark(1, 0))));
}

} // namespace
} // namespace qv::test
