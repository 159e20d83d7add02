// Machine-made results reaching the open guide: a reviewed plan and the background enrichment.
#include "EditorModel.h"

#include "CaptureSessionEnrichment.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace qv {

namespace {

QHash<QUuid, const CaptureStep*> stepsByID(const std::vector<CaptureStep>& steps)
{
    QHash<QUuid, const CaptureStep*> index;
    for (const CaptureStep& step : steps) {
        if (!index.contains(step.id))
            index.insert(step.id, &step);
    }
    return index;
}

// The three-way merge, and then the redactions the enrichment proposed that the merge left out
// because the author had changed that step's marks meanwhile: they are added on top, still
// awaiting review, so that no proposal to hide something disappears without the author seeing it.
CaptureSession mergeEnrichment(const CaptureSession& current, const CaptureSession& baseline,
                               const CaptureSession& enriched, const QDateTime& now)
{
    CaptureSession merged = CaptureSessionEnrichment::merge(current, baseline, enriched, now);
    if (current.id != baseline.id || enriched.id != baseline.id)
        return merged;
    const auto baselineSteps = stepsByID(baseline.steps);
    const auto enrichedSteps = stepsByID(enriched.steps);
    for (CaptureStep& step : merged.steps) {
        const CaptureStep* before = baselineSteps.value(step.id);
        const CaptureStep* after = enrichedSteps.value(step.id);
        // Proposals belong to the picture they were found on.
        if (!before || !after || step.screenshotFile != before->screenshotFile
            || step.recordingTime != before->recordingTime)
            continue;
        for (const Annotation& proposal : after->pendingPrivacyRedactions()) {
            const auto sameID = [&](const Annotation& mark) { return mark.id == proposal.id; };
            if (std::none_of(before->annotations.begin(), before->annotations.end(), sameID)
                && std::none_of(step.annotations.begin(), step.annotations.end(), sameID))
                step.annotations.push_back(proposal);
        }
    }
    return merged;
}

} // namespace

void EditorModel::applyIntelligence(const CaptureSession& planned, bool preservingAuthorEdits)
{
    if (planned.id != m_session.id)
        return;
    recordUndo(std::nullopt);

    const auto plannedSteps = stepsByID(planned.steps);
    for (CaptureStep& step : m_session.steps) {
        if (preservingAuthorEdits && step.isAuthored())
            continue;
        if (const CaptureStep* plan = plannedSteps.value(step.id)) {
            step.title = plan->title;
            step.caption = plan->caption;
            step.isSkipped = plan->isSkipped;
            step.intelligence = plan->intelligence;
        }
    }
    if (!(preservingAuthorEdits && m_session.nameIntelligenceSource == IntelligenceSource::author)) {
        m_session.name = planned.name;
        m_session.nameIntelligenceSource = planned.nameIntelligenceSource;
    }
    const std::optional<QUuid> shown = selectedStepID();
    if (!preservingAuthorEdits) {
        QHash<QUuid, std::size_t> position;
        for (std::size_t i = 0; i < planned.steps.size(); ++i) {
            if (!position.contains(planned.steps[i].id))
                position.insert(planned.steps[i].id, i);
        }
        const auto key = [&](const CaptureStep& step) {
            return position.value(step.id, std::numeric_limits<std::size_t>::max());
        };
        std::stable_sort(m_session.steps.begin(), m_session.steps.end(),
                         [&](const CaptureStep& a, const CaptureStep& b) { return key(a) < key(b); });
    }
    publishSession();
    deselectCanvasObjectUnlessOn(shown);
    touch();
    refreshCanvas();
    refreshVisibleThumbnails();
}

void EditorModel::applyBackgroundEnrichment(const CaptureSession& enriched, const CaptureSession& baseline)
{
    const QDateTime now = m_scheduler.currentDateTime();
    CaptureSession merged = mergeEnrichment(m_session, baseline, enriched, now);
    if (merged.updatedAt == m_session.updatedAt)
        return;

    // Every state the author can undo or redo to gets the enrichment the same way, so that no undo
    // takes it away again.
    const auto rebase = [&](UndoSnapshot& snapshot) {
        CaptureSession earlier{.id = m_session.id,
                               .name = std::move(snapshot.name),
                               .nameIntelligenceSource = snapshot.nameIntelligenceSource,
                               .recordingDuration = m_session.recordingDuration,
                               .steps = std::move(snapshot.steps)};
        CaptureSession rebased = mergeEnrichment(earlier, baseline, enriched, now);
        snapshot = {std::move(rebased.name), rebased.nameIntelligenceSource, std::move(rebased.steps)};
    };
    std::for_each(m_undoStack.begin(), m_undoStack.end(), rebase);
    std::for_each(m_redoStack.begin(), m_redoStack.end(), rebase);

    m_session = std::move(merged);
    publishSession();
    saveNow();
    refreshCanvas();
    refreshVisibleThumbnails();
}

} // namespace qv
