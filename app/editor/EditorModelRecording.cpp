// Steps made from frames of the session's screen recording: added at their moment, splitting the
// selected step, or replacing its screenshot. The frame is written under a new name before the edit
// is recorded, so undo can always go back to the earlier file, which is never removed.
#include "EditorModel.h"

#include "QVLocalized.h"
#include "RecordingFrameExtractor.h"

#include <algorithm>
#include <cmath>

namespace qv {

void EditorModel::addStepFromRecordingFrame(const ExtractedRecordingFrame& frame, bool splittingSelectedStep)
{
    const double time = frame.actualTime;
    std::size_t position = 0;
    std::optional<CaptureStep> base;
    if (splittingSelectedStep) {
        const auto selected = selectedIndex();
        const auto split = selected ? RecordingEditPlan::splitInsertionIndex(m_session.steps[*selected].id, time,
                                                                            m_session.steps)
                                    : std::nullopt;
        if (!split)
            throw RecordingEditError(RecordingEditError::Kind::cannotSplitAtTime);
        position = *split;
        base = m_session.steps[*selected];
    } else {
        position = RecordingEditPlan::insertionIndex(time, m_session.steps);
        if (position > 0)
            base = m_session.steps[position - 1];
    }

    const QUuid stepID = QUuid::createUuid();
    const QString fileName = m_store.writeEditedScreenshot(frame.pngData, m_session.id, stepID);

    std::optional<CaptureStep> layout = base;
    if (!layout) {
        const auto captured = std::find_if(m_session.steps.begin(), m_session.steps.end(),
                                           [](const CaptureStep& step) { return isCaptured(step.kind); });
        if (captured != m_session.steps.end())
            layout = *captured;
    }
    const QRectF displayFrame = layout ? layout->displayFrame : QRectF(QPointF(0, 0), QSizeF(frame.pixelSize));
    const double scale = displayFrame.width() > 0 ? frame.pixelSize.width() / displayFrame.width() : 1;
    const StepFlowRelation flow = base ? StepFlowRelation{StepFlowRelationKind::continues, base->id}
                                       : StepFlowRelation{StepFlowRelationKind::starts, std::nullopt};
    CaptureStep step{
        .id = stepID,
        .kind = ActionKind::manual,
        .target = ActionTarget{},
        .capturedAt = m_session.createdAt.addMSecs(std::llround(time * 1000)),
        .recordingTime = time,
        .screenshotFile = fileName,
        .displayID = layout ? layout->displayID : 0,
        .displayFrame = displayFrame,
        .scaleFactor = scale,
        .title = splittingSelectedStep ? QVLocalized("recording.edit.split.title", base->title)
                                       : QVLocalized("recording.edit.add.title"),
        .caption = QString(),
        .isSkipped = false,
        .intelligence = StepIntelligence(IntelligenceSource::author, 1, QVLocalized("recording.edit.authorReason"),
                                         std::nullopt, std::nullopt, flow,
                                         {IntelligenceEvidenceSource::author, IntelligenceEvidenceSource::temporalFrames}),
        .isFramed = false,
        .framingTightness = 3,
        .customCrop = std::nullopt,
        .showsClickHighlight = false,
        .clickHighlightColorHex = defaultNewMarkColor,
        .clickHighlightRadius = CaptureStep::clickHighlightRadiusFor(scale),
        .clickHighlightLineWidth = CaptureStep::clickHighlightLineWidthFor(scale),
    };

    recordUndo(std::nullopt);
    m_session.steps.insert(m_session.steps.begin() + std::ptrdiff_t(position), std::move(step));
    publishSession();
    setSelectedStepID(stepID);
    setSelectedAnnotationID(std::nullopt);
    touch();
    refreshCanvas();
    refreshVisibleThumbnails();
}

void EditorModel::replaceSelectedScreenshot(const ExtractedRecordingFrame& frame)
{
    const auto index = selectedIndex();
    if (!index || !isCaptured(m_session.steps[*index].kind))
        throw RecordingEditError(RecordingEditError::Kind::noSelectedStep);
    const QUuid stepID = m_session.steps[*index].id;
    const QString fileName = m_store.writeEditedScreenshot(frame.pngData, m_session.id, stepID);

    recordUndo(std::nullopt);
    CaptureStep& step = m_session.steps[*index];
    step.screenshotFile = fileName;
    step.customCrop.reset();
    step.annotations.clear();
    step.isFramed = false;
    step.showsClickHighlight = false;
    step.intelligence = step.attributedToAuthor(QVLocalized("recording.edit.replaceReason"));
    publishSession();
    // The signatures name the file only; a picture written anew must be composed anew.
    m_thumbnailSignatures.remove(stepID);
    m_canvasSignature.reset();
    touch();
    refreshCanvas();
    refreshVisibleThumbnails();
}

} // namespace qv
