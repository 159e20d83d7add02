// Undo and redo, the debounced autosave and the edit primitives every author edit goes through.
#include "EditorModel.h"

#include <algorithm>

namespace qv {

EditorModel::UndoSnapshot EditorModel::undoSnapshot() const
{
    return {m_session.name, m_session.nameIntelligenceSource, m_session.steps};
}

void EditorModel::recordUndo(const std::optional<QString>& token)
{
    const Scheduler::TimePoint now = m_scheduler.now();
    const bool coalesces = token && m_lastUndoToken && *token == *m_lastUndoToken && m_lastUndoAt
        && now - *m_lastUndoAt < coalescingWindow;
    m_lastUndoToken = token;
    m_lastUndoAt = now;
    if (coalesces)
        return;
    if (m_undoStack.size() >= std::size_t(undoCapacity))
        m_undoStack.erase(m_undoStack.begin());
    m_undoStack.push_back(undoSnapshot());
    m_redoStack.clear();
    Q_EMIT historyChanged();
}

void EditorModel::touch()
{
    setSaved(false);
    m_saveTask = m_scheduler.schedule(autosaveDelay, [this] { saveNow(); });
}

void EditorModel::setSaved(bool saved)
{
    if (saved == m_isSaved)
        return;
    m_isSaved = saved;
    Q_EMIT savedChanged();
}

bool EditorModel::saveNow()
{
    m_saveTask.cancel();
    try {
        m_store.save(m_session);
    } catch (...) {
        m_lastSaveError = std::current_exception();
        setSaved(false);
        return false;
    }
    m_lastSaveError = nullptr;
    setSaved(true);
    return true;
}

QString EditorModel::lastSaveErrorDescription() const
{
    return errorDescription(m_lastSaveError);
}

void EditorModel::undo()
{
    restore(m_undoStack, m_redoStack);
}

void EditorModel::redo()
{
    restore(m_redoStack, m_undoStack);
}

// Takes the newest state of one history and keeps the present one on the other. Neither records
// through recordUndo: redo neither caps the undo history nor empties its own.
void EditorModel::restore(std::vector<UndoSnapshot>& from, std::vector<UndoSnapshot>& to)
{
    if (from.empty())
        return;
    UndoSnapshot snapshot = std::move(from.back());
    from.pop_back();
    to.push_back(undoSnapshot());
    apply(snapshot);
    Q_EMIT historyChanged();
}

void EditorModel::apply(const UndoSnapshot& snapshot)
{
    const std::optional<QUuid> shown = selectedStepID();
    m_session.name = snapshot.name;
    m_session.nameIntelligenceSource = snapshot.nameIntelligenceSource;
    m_session.steps = snapshot.steps;
    publishSession();
    m_lastUndoToken.reset();

    QSet<QUuid> kept;
    for (const CaptureStep& step : m_session.steps) {
        if (m_selectedStepIDs.contains(step.id))
            kept.insert(step.id);
    }
    setSelectedStepIDs(kept);
    if (kept.isEmpty() && !m_session.steps.empty())
        setSelectedStepID(m_session.steps.front().id);
    if (m_selectedAnnotationID && !selectedAnnotation())
        setSelectedAnnotationID(std::nullopt);
    deselectCanvasObjectUnlessOn(shown);

    touch();
    refreshCanvas();
    refreshVisibleThumbnails();
}

void EditorModel::updateSelectedStep(const std::optional<QString>& undoToken,
                                     const std::function<void(CaptureStep&)>& change)
{
    const auto index = selectedIndex();
    if (!index)
        return;
    recordUndo(undoToken);
    change(m_session.steps[*index]);
    publishSession();
    touch();
    refreshCanvas();
    refreshThumbnail(m_session.steps[*index]);
}

void EditorModel::updateSelectedAnnotation(const QUuid& annotationID, const std::optional<QString>& undoToken,
                                           const std::function<void(Annotation&)>& change)
{
    updateSelectedStep(undoToken, [&](CaptureStep& step) {
        const auto mark = std::find_if(step.annotations.begin(), step.annotations.end(),
                                       [&](const Annotation& candidate) { return candidate.id == annotationID; });
        if (mark != step.annotations.end())
            change(*mark);
    });
}

} // namespace qv
