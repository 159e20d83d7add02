#include "EditorModel.h"

#include "QVLocalized.h"
#include "SystemScheduler.h"

#include <algorithm>

namespace qv {

QString EditorModel::RecordingEditError::errorDescription() const
{
    switch (m_kind) {
    case Kind::noSelectedStep:
        return QVLocalized("recording.edit.error.noStep");
    case Kind::cannotSplitAtTime:
        return QVLocalized("recording.edit.error.splitTime");
    }
    return {};
}

EditorModel::EditorModel(CaptureSession session, const SessionStore& store, QObject* parent)
    : EditorModel(std::move(session), store, SystemScheduler::shared(), parent)
{
}

EditorModel::EditorModel(CaptureSession session, const SessionStore& store, Scheduler& scheduler, QObject* parent)
    : QObject(parent), m_session(std::move(session)), m_store(store), m_scheduler(scheduler)
{
    if (!m_session.steps.empty())
        m_selectedStepIDs = {m_session.steps.front().id};
    refreshCanvas();
}

EditorModel::~EditorModel() = default;

void EditorModel::publishSession()
{
    Q_EMIT sessionChanged();
}

void EditorModel::setSelectedStepIDs(const QSet<QUuid>& ids)
{
    if (ids == m_selectedStepIDs)
        return;
    m_selectedStepIDs = ids;
    Q_EMIT selectedStepIDsChanged();
    setSelectedAnnotationID(std::nullopt);
    setClickHighlightSelected(false);
}

std::optional<QUuid> EditorModel::selectedStepID() const
{
    if (const CaptureStep* step = selectedStep())
        return step->id;
    return std::nullopt;
}

void EditorModel::setSelectedStepID(const std::optional<QUuid>& id)
{
    setSelectedStepIDs(id ? QSet<QUuid>{*id} : QSet<QUuid>{});
}

void EditorModel::setSelectedAnnotationID(const std::optional<QUuid>& id)
{
    if (id != m_selectedAnnotationID) {
        m_selectedAnnotationID = id;
        Q_EMIT selectedAnnotationIDChanged();
    }
    if (id)
        setClickHighlightSelected(false);
    if (m_editingTextMarkID && id != m_editingTextMarkID)
        endTextEditing();
}

void EditorModel::setClickHighlightSelected(bool selected)
{
    if (selected != m_isClickHighlightSelected) {
        m_isClickHighlightSelected = selected;
        Q_EMIT clickHighlightSelectedChanged();
    }
    if (selected)
        setSelectedAnnotationID(std::nullopt);
}

// A new order can make another selected step the earliest without changing the selection; the
// mark or click ring selected on the step shown before is not on this one.
void EditorModel::deselectCanvasObjectUnlessOn(const std::optional<QUuid>& shownStepID)
{
    if (selectedStepID() == shownStepID)
        return;
    setSelectedAnnotationID(std::nullopt);
    setClickHighlightSelected(false);
}

std::vector<QUuid> EditorModel::orderedSelection() const
{
    std::vector<QUuid> ids;
    if (m_selectedStepIDs.isEmpty())
        return ids;
    QSet<QUuid> seen;
    for (const CaptureStep& step : m_session.steps) {
        if (m_selectedStepIDs.contains(step.id) && !seen.contains(step.id)) {
            seen.insert(step.id);
            ids.push_back(step.id);
        }
    }
    return ids;
}

std::optional<std::size_t> EditorModel::selectedIndex() const
{
    if (m_selectedStepIDs.isEmpty())
        return std::nullopt;
    for (std::size_t i = 0; i < m_session.steps.size(); ++i) {
        if (m_selectedStepIDs.contains(m_session.steps[i].id))
            return i;
    }
    return std::nullopt;
}

const CaptureStep* EditorModel::selectedStep() const
{
    const auto index = selectedIndex();
    return index ? &m_session.steps[*index] : nullptr;
}

std::optional<Annotation> EditorModel::selectedAnnotation() const
{
    const CaptureStep* step = selectedStep();
    if (!m_selectedAnnotationID || !step)
        return std::nullopt;
    for (const Annotation& mark : step->annotations) {
        if (mark.id == *m_selectedAnnotationID)
            return mark;
    }
    return std::nullopt;
}

bool EditorModel::hasSelectedCanvasObject() const
{
    return m_selectedAnnotationID.has_value() || m_isClickHighlightSelected;
}

std::optional<RecordingTimeline> EditorModel::recordingTimeline() const
{
    if (!m_session.recordingFile)
        return std::nullopt;
    return RecordingTimeline::create(m_session.recordingDuration, m_session.steps);
}

EditorModel::FontSizeRange EditorModel::annotationFontSizeRange() const
{
    const double width = m_canvasSourceSize.width();
    if (!(width > 0))
        return {15.3, 102};
    const double size = 0.022 * width;
    if (size <= 18)
        return {9, 54};
    return {std::max(9.0, 0.45 * size), 3 * size};
}

std::optional<std::size_t> EditorModel::indexOfStep(const QUuid& id) const
{
    for (std::size_t i = 0; i < m_session.steps.size(); ++i) {
        if (m_session.steps[i].id == id)
            return i;
    }
    return std::nullopt;
}

// The tool and the style of new marks are plain settings: no undo, nothing saved.

void EditorModel::setTool(EditorTool tool)
{
    if (tool == m_tool)
        return;
    m_tool = tool;
    Q_EMIT toolChanged();
}

void EditorModel::setNewMarkColor(std::uint32_t colorHex)
{
    if (colorHex == m_newMarkColor)
        return;
    m_newMarkColor = colorHex;
    Q_EMIT newMarkColorChanged();
}

void EditorModel::setNewMarkLineWidth(double width)
{
    if (width == m_newMarkLineWidth)
        return;
    m_newMarkLineWidth = width;
    Q_EMIT newMarkLineWidthChanged();
}

} // namespace qv
