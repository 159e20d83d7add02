// Steps made from frames of the recording: added at their moment, splitting a step, or replacing
// its picture.
#include "EditorTestSupport.h"

#include "QVLocalized.h"
#include "StepList.h"

#include <QDir>

namespace qv::test {
namespace {

class RecordingEditTest : public EditorFixture {
protected:
    // Captured steps at 1, 4 and 7 s, with a note between the first two.
    std::vector<CaptureStep> steps{clickStep("A", QStringLiteral("a.png"), 1.0),
                                   CaptureStep::textBlock(ActionKind::note, "N", "", QUuid::createUuid()),
                                   clickStep("B", QStringLiteral("b.png"), 4.0), clickStep("C", QStringLiteral("c.png"), 7.0)};

    QStringList titles() const
    {
        QStringList result;
        for (const CaptureStep& step : model->session().steps)
            result.append(step.title);
        return result;
    }

    int imageCount() const
    {
        return int(QDir(store.imagesDirectory(model->session().id)).entryList(QDir::Files).size());
    }

    bool refusesSplit(double time)
    {
        try {
            model->addStepFromRecordingFrame(recordingFrame(time), true);
        } catch (const EditorModel::RecordingEditError& error) {
            return error.kind() == EditorModel::RecordingEditError::Kind::cannotSplitAtTime
                && error.errorDescription() == QVLocalized("recording.edit.error.splitTime");
        }
        return false;
    }
};

TEST_F(RecordingEditTest, AddsAStepAtItsMomentContinuingTheStepBefore)
{
    struct Case {
        double time;
        QString order;
        std::optional<int> base; // index in `steps` of the step it continues
    };
    const QString added = QVLocalized("recording.edit.add.title");
    for (const Case& addition : {Case{4.0, "A N B * C", 2}, Case{2.0, "A * N B C", 0}, Case{0.5, "* A N B C", {}},
                                 Case{9.0, "A N B C *", 3}}) {
        EditorModel& editor = open(sessionWith(steps));
        editor.addStepFromRecordingFrame(recordingFrame(addition.time, QSize(1920, 1080)), false);
        EXPECT_EQ(titles().join(' ').replace(added, "*"), addition.order);
        const CaptureStep& made = *editor.selectedStep();
        EXPECT_EQ(made.title, added);
        EXPECT_EQ(made.kind, ActionKind::manual);
        EXPECT_EQ(made.recordingTime, addition.time);
        EXPECT_EQ(made.capturedAt, editor.session().createdAt.addMSecs(qint64(addition.time * 1000)));
        ASSERT_TRUE(made.intelligence && made.intelligence->flowRelation);
        EXPECT_EQ(made.intelligence->source, IntelligenceSource::author);
        EXPECT_EQ(made.intelligence->evidenceSources, (std::vector{IntelligenceEvidenceSource::author,
                                                                   IntelligenceEvidenceSource::temporalFrames}));
        const StepFlowRelation expected = addition.base
            ? StepFlowRelation{StepFlowRelationKind::continues, steps[std::size_t(*addition.base)].id}
            : StepFlowRelation{StepFlowRelationKind::starts, std::nullopt};
        EXPECT_EQ(*made.intelligence->flowRelation, expected);
        // Numbered among the captured steps by its place; the picture is the session's own file.
        const int before = int(std::count_if(editor.session().steps.begin(),
                                             editor.session().steps.begin() + std::ptrdiff_t(*editor.selectedIndex()),
                                             [](const CaptureStep& step) { return isCaptured(step.kind); }));
        EXPECT_EQ(stepNumbering(editor.session().steps).value(made.id), before + 1);
        EXPECT_TRUE(QFile::exists(*store.screenshotURL(editor.session().id, made)));
        EXPECT_FALSE(made.showsClickHighlight || made.isFramed);
    }
}

TEST_F(RecordingEditTest, TakesItsDisplayFromTheStepItFollowsOrTheFrame)
{
    steps[0].displayFrame = QRectF(0, 0, 1440, 900);
    EditorModel& editor = open(sessionWith(steps));
    editor.addStepFromRecordingFrame(recordingFrame(0.5, QSize(2880, 1800)), false);
    EXPECT_EQ(editor.selectedStep()->displayFrame, QRectF(0, 0, 1440, 900)); // the first captured step's
    EXPECT_EQ(editor.selectedStep()->scaleFactor, 2);
    EXPECT_EQ(editor.selectedStep()->clickHighlightRadius, 24);
    EXPECT_EQ(editor.selectedStep()->clickHighlightLineWidth, 4.5);

    EditorModel& bare = open(sessionWith({steps[1]}));
    bare.addStepFromRecordingFrame(recordingFrame(3.0, QSize(800, 600)), false);
    const CaptureStep& made = *bare.selectedStep();
    EXPECT_EQ(made.displayFrame, QRectF(0, 0, 800, 600));
    EXPECT_EQ(made.scaleFactor, 1);
    EXPECT_EQ(made.displayID, 0u);
    EXPECT_EQ(made.intelligence->flowRelation->kind, StepFlowRelationKind::starts); // before every step
}

TEST_F(RecordingEditTest, SplitsOnlyMoreThanAFiftiethOfASecondInsideTheStep)
{
    EditorModel& editor = open(sessionWith(steps));
    editor.setSelectedStepID(steps[2].id); // B at 4 s, C next at 7 s
    for (double refused : {4.02, 4.05, 6.98, 3.0})
        EXPECT_TRUE(refusesSplit(refused)) << refused;
    EXPECT_FALSE(editor.canUndo());
    EXPECT_EQ(imageCount(), 0);

    editor.addStepFromRecordingFrame(recordingFrame(4.06), true);
    EXPECT_EQ(titles()[3], QVLocalized("recording.edit.split.title", QStringLiteral("B")));
    EXPECT_EQ(editor.selectedStep()->intelligence->flowRelation->relatedStepID, steps[2].id);
    EXPECT_EQ(step(2), steps[2]); // the split step itself is unchanged

    editor.setSelectedStepID(steps[3].id); // C, the last: any time after 7.05 s
    EXPECT_FALSE(refusesSplit(60));
    for (const auto& selected : {std::optional(steps[1].id), std::optional<QUuid>()}) {
        editor.setSelectedStepID(selected);
        EXPECT_TRUE(refusesSplit(5));
    }
}

TEST_F(RecordingEditTest, ReplacingThePictureDropsWhatBelongedToTheOldOne)
{
    steps[0].annotations = {mark(AnnotationKind::arrow, {1, 1}, {50, 50})};
    steps[0].customCrop = QRectF(0, 0, 500, 400);
    EditorModel& editor = open(sessionWith(steps));
    const CaptureStep before = step(0);
    editor.replaceSelectedScreenshot(recordingFrame(2.0));

    const CaptureStep& replaced = step(0);
    EXPECT_NE(replaced.screenshotFile, before.screenshotFile);
    EXPECT_TRUE(replaced.screenshotFile->startsWith("frame-" + lowerUuidText(before.id)));
    EXPECT_TRUE(replaced.annotations.empty());
    EXPECT_FALSE(replaced.customCrop || replaced.isFramed || replaced.showsClickHighlight);
    EXPECT_EQ(replaced.intelligence->source, IntelligenceSource::author);
    EXPECT_EQ(replaced.intelligence->reason, QVLocalized("recording.edit.replaceReason"));
    EXPECT_EQ(replaced.title, before.title);
    EXPECT_EQ(replaced.actionPoint, before.actionPoint);
    editor.undo();
    EXPECT_EQ(step(0), before);
}

TEST_F(RecordingEditTest, RefusesWithoutAPictureStepAndChangesNothingWhenTheWriteFails)
{
    EditorModel& editor = open(sessionWith(steps));
    editor.setSelectedStepID(steps[1].id);
    try {
        editor.replaceSelectedScreenshot(recordingFrame(1));
        ADD_FAILURE() << "a note's picture was replaced";
    } catch (const EditorModel::RecordingEditError& error) {
        EXPECT_EQ(error.kind(), EditorModel::RecordingEditError::Kind::noSelectedStep);
        EXPECT_EQ(error.errorDescription(), QVLocalized("recording.edit.error.noStep"));
    }
    EXPECT_EQ(imageCount(), 0);

    editor.setSelectedStepID(steps[0].id);
    ASSERT_TRUE(QDir(store.imagesDirectory(editor.session().id)).removeRecursively());
    EXPECT_THROW(editor.replaceSelectedScreenshot(recordingFrame(1)), SessionStore::StoreError);
    EXPECT_THROW(editor.addStepFromRecordingFrame(recordingFrame(1), false), SessionStore::StoreError);
    EXPECT_FALSE(editor.canUndo());
    EXPECT_TRUE(editor.isSaved());
    EXPECT_EQ(editor.session().steps.size(), steps.size());
}

} // namespace
} // namespace qv::test
