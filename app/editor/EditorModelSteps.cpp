// Changes to the step list as a whole: reordering, deleting, duplicating, merging, notes and
// sections, and skipping. Each that changes something is one undo entry; none touches a file, so
// undo brings deleted and merged-away steps back whole.
#include "EditorModel.h"

#include "QVLocalized.h"
#include "StepList.h"

#include <QHash>

#include <algorithm>

namespace qv {

void EditorModel::removeThumbnail(const QUuid& stepID)
{
    m_thumbnailSignatures.remove(stepID);
    if (m_thumbnails.remove(stepID)) {
        Q_EMIT thumbnailChanged(stepID);
        Q_EMIT thumbnailsChanged();
    }
}

// After a step list change the earliest selected step may be another one: the canvas follows it.
void EditorModel::finishListEdit()
{
    touch();
    refreshCanvas();
}

void EditorModel::selectAt(std::size_t position)
{
    if (m_session.steps.empty())
        setSelectedStepID(std::nullopt);
    else
        setSelectedStepID(m_session.steps[std::min(position, m_session.steps.size() - 1)].id);
    setSelectedAnnotationID(std::nullopt);
}

void EditorModel::moveVisible(const std::vector<std::size_t>& fromPositions, std::size_t to,
                              const std::vector<QUuid>& visibleStepIDs)
{
    std::vector<std::size_t> positions;
    for (std::size_t position : fromPositions) {
        if (position < visibleStepIDs.size())
            positions.push_back(position);
    }
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    if (positions.empty())
        return;

    const std::size_t destination = std::min(to, visibleStepIDs.size());
    std::vector<QUuid> moved;
    std::vector<QUuid> remaining;
    for (std::size_t i = 0; i < visibleStepIDs.size(); ++i) {
        const bool isMoved = std::binary_search(positions.begin(), positions.end(), i);
        (isMoved ? moved : remaining).push_back(visibleStepIDs[i]);
    }
    const auto before = std::size_t(std::count_if(positions.begin(), positions.end(),
                                                  [&](std::size_t position) { return position < destination; }));
    std::vector<QUuid> reordered = remaining;
    reordered.insert(reordered.begin() + std::ptrdiff_t(destination - before), moved.begin(), moved.end());
    if (reordered == visibleStepIDs)
        return;

    // The visible steps take their new places; skipped steps keep theirs.
    QHash<QUuid, const CaptureStep*> byID;
    for (const CaptureStep& step : m_session.steps)
        byID.insert(step.id, &step);
    std::vector<CaptureStep> steps = m_session.steps;
    std::size_t next = 0;
    for (CaptureStep& slot : steps) {
        if (slot.isSkipped)
            continue;
        if (next == reordered.size())
            return;
        const CaptureStep* step = byID.value(reordered[next]);
        if (!step)
            return;
        slot = *step;
        ++next;
    }
    if (next != reordered.size())
        return;
    const std::optional<QUuid> shown = selectedStepID();
    recordUndo(std::nullopt);
    m_session.steps = std::move(steps);
    publishSession();
    deselectCanvasObjectUnlessOn(shown);
    finishListEdit();
}

void EditorModel::deleteStep(const QUuid& stepID)
{
    const auto position = indexOfStep(stepID);
    if (!position)
        return;
    recordUndo(std::nullopt);
    m_session.steps.erase(m_session.steps.begin() + std::ptrdiff_t(*position));
    publishSession();
    removeThumbnail(stepID);
    QSet<QUuid> selection = m_selectedStepIDs;
    selection.remove(stepID);
    setSelectedStepIDs(selection);
    if (orderedSelection().empty())
        selectAt(*position);
    finishListEdit();
}

void EditorModel::deleteSelection()
{
    const std::vector<QUuid> ordered = orderedSelection();
    if (ordered.empty())
        return;
    if (ordered.size() == 1) {
        deleteStep(ordered.front());
        return;
    }
    const std::size_t earliest = selectedIndex().value_or(0);
    const QSet<QUuid> ids(ordered.begin(), ordered.end());
    recordUndo(std::nullopt);
    m_session.steps = removing(m_session.steps, ids);
    publishSession();
    for (const QUuid& id : ordered)
        removeThumbnail(id);
    selectAt(earliest);
    finishListEdit();
}

void EditorModel::duplicate(const QUuid& stepID)
{
    std::optional<StepDuplication> duplication = duplicatingStep(m_session.steps, stepID);
    if (!duplication)
        return;
    recordUndo(std::nullopt);
    m_session.steps = std::move(duplication->steps);
    publishSession();
    setSelectedStepID(duplication->newID);
    setSelectedAnnotationID(std::nullopt);
    finishListEdit();
    refreshVisibleThumbnails();
}

void EditorModel::merge(const std::vector<QUuid>& stepIDs)
{
    if (!canMergeSteps(m_session.steps, stepIDs))
        return;
    recordUndo(std::nullopt);
    std::vector<CaptureStep> merged = merging(m_session.steps, stepIDs);
    QSet<QUuid> kept;
    for (const CaptureStep& step : merged)
        kept.insert(step.id);
    for (const CaptureStep& step : m_session.steps) {
        if (!kept.contains(step.id))
            removeThumbnail(step.id);
    }
    m_session.steps = std::move(merged);
    publishSession();
    const auto survivor = std::find_if(stepIDs.begin(), stepIDs.end(), [&](const QUuid& id) { return kept.contains(id); });
    if (survivor != stepIDs.end())
        setSelectedStepID(*survivor);
    else
        selectAt(0);
    setSelectedAnnotationID(std::nullopt);
    finishListEdit();
    refreshVisibleThumbnails();
}

std::optional<QUuid> EditorModel::stepAfter(const QUuid& stepID) const
{
    const auto position = indexOfStep(stepID);
    if (!position || *position + 1 >= m_session.steps.size())
        return std::nullopt;
    return m_session.steps[*position + 1].id;
}

std::optional<std::vector<QUuid>> EditorModel::withNext() const
{
    const std::vector<QUuid> ordered = orderedSelection();
    if (ordered.empty())
        return std::nullopt;
    const std::optional<QUuid> next = stepAfter(ordered.front());
    if (!next)
        return std::nullopt;
    return std::vector<QUuid>{ordered.front(), *next};
}

bool EditorModel::canMergeWithNext() const
{
    const auto pair = withNext();
    return pair && canMergeSteps(m_session.steps, *pair);
}

void EditorModel::mergeWithNext()
{
    if (const auto pair = withNext())
        merge(*pair);
}

void EditorModel::insertTextBlock(ActionKind kind, const std::optional<QUuid>& after)
{
    if (isCaptured(kind))
        return;
    recordUndo(std::nullopt);
    const QString title = kind == ActionKind::section ? QVLocalized("editor.newSection") : QString();
    CaptureStep block = CaptureStep::textBlock(kind, title, QString(), QUuid::createUuid());
    const QUuid blockID = block.id;
    const auto anchor = after ? indexOfStep(*after) : std::nullopt;
    const std::size_t position = anchor ? *anchor + 1 : m_session.steps.size();
    m_session.steps.insert(m_session.steps.begin() + std::ptrdiff_t(position), std::move(block));
    publishSession();
    setSelectedStepID(blockID);
    setSelectedAnnotationID(std::nullopt);
    finishListEdit();
}

void EditorModel::toggleSkip(const QUuid& stepID)
{
    const auto position = indexOfStep(stepID);
    if (!position)
        return;
    recordUndo(std::nullopt);
    CaptureStep& step = m_session.steps[*position];
    step.isSkipped = !step.isSkipped;
    step.intelligence = step.attributedToAuthor(QVLocalized("intelligence.reason.authorEdited"));
    publishSession();
    finishListEdit();
}

void EditorModel::toggleSkipSelection()
{
    if (m_selectedStepIDs.isEmpty())
        return;
    recordUndo(std::nullopt);
    m_session.steps = settingSkipped(m_session.steps, m_selectedStepIDs);
    for (CaptureStep& step : m_session.steps) {
        if (m_selectedStepIDs.contains(step.id))
            step.intelligence = step.attributedToAuthor(QVLocalized("intelligence.reason.authorEdited"));
    }
    publishSession();
    finishListEdit();
}

} // namespace qv
