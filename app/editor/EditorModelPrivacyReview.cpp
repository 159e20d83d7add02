// The walk through the redactions proposed automatically: select the first one awaiting review,
// confirm the selected one and move on to the next, in guide order, round to the start.
#include "EditorModel.h"

#include <algorithm>

namespace qv {

namespace {

std::optional<std::size_t> indexOfMark(const CaptureStep& step, const QUuid& markID)
{
    for (std::size_t i = 0; i < step.annotations.size(); ++i) {
        if (step.annotations[i].id == markID)
            return i;
    }
    return std::nullopt;
}

} // namespace

std::vector<EditorModel::MarkReference> EditorModel::pendingPrivacyRedactions() const
{
    std::vector<MarkReference> pending;
    for (const CaptureStep& step : m_session.steps) {
        for (const Annotation& mark : step.pendingPrivacyRedactions())
            pending.push_back({step.id, mark.id});
    }
    return pending;
}

void EditorModel::selectMark(const MarkReference& reference)
{
    setSelectedStepID(reference.stepID);
    setSelectedAnnotationID(reference.annotationID);
}

void EditorModel::selectFirstPendingPrivacyRedaction(bool currentStepOnly)
{
    const std::vector<QUuid> ordered = orderedSelection();
    const std::optional<QUuid> scope =
        currentStepOnly && !ordered.empty() ? std::optional<QUuid>(ordered.front()) : std::nullopt;
    for (const MarkReference& reference : pendingPrivacyRedactions()) {
        if (!scope || reference.stepID == *scope) {
            selectMark(reference);
            setTool(EditorTool::select);
            refreshCanvas();
            return;
        }
    }
}

void EditorModel::reviewSelectedRedactionAndContinue()
{
    const auto index = selectedIndex();
    const std::optional<Annotation> mark = selectedAnnotation();
    if (!index || !mark || mark->kind != AnnotationKind::redaction || !mark->requiresPrivacyReview)
        return;
    const MarkReference confirmed{m_session.steps[*index].id, mark->id};
    updateSelectedAnnotation(mark->id, std::nullopt, [](Annotation& edited) { edited.requiresPrivacyReview = false; });
    selectPendingPrivacyRedaction(confirmed);
}

void EditorModel::selectPendingPrivacyRedaction(const MarkReference& after)
{
    const std::vector<MarkReference> pending = pendingPrivacyRedactions();
    if (pending.empty())
        return;
    const auto stepPosition = indexOfStep(after.stepID);
    const long long position = stepPosition ? (long long)*stepPosition : -1;
    const auto markIndex = [&](const MarkReference& reference) -> long long {
        const auto step = indexOfStep(reference.stepID);
        const auto mark = step ? indexOfMark(m_session.steps[*step], reference.annotationID) : std::nullopt;
        return mark ? (long long)*mark : -1;
    };
    const long long afterMark = markIndex(after);
    const auto next = std::find_if(pending.begin(), pending.end(), [&](const MarkReference& reference) {
        const long long q = (long long)*indexOfStep(reference.stepID);
        return q > position || (q == position && markIndex(reference) > afterMark);
    });
    selectMark(next != pending.end() ? *next : pending.front());
    refreshCanvas();
}

} // namespace qv
