// The objects drawn on the selected step's picture: its marks, its click highlight and its crop.
#include "EditorModel.h"

#include "AnnotationGeometry.h"

#include <algorithm>

namespace qv {

namespace {

bool hasID(const Annotation& mark, const QUuid& id)
{
    return mark.id == id;
}

} // namespace

std::optional<Annotation> EditorModel::annotationAt(QPointF point) const
{
    const CaptureStep* step = selectedStep();
    if (!step)
        return std::nullopt;
    for (auto mark = step->annotations.rbegin(); mark != step->annotations.rend(); ++mark) {
        if (AnnotationGeometry::hitTest(*mark, point))
            return *mark;
    }
    return std::nullopt;
}

void EditorModel::selectCanvasObject(QPointF point, double tolerance)
{
    if (const std::optional<Annotation> mark = annotationAt(point)) {
        setSelectedAnnotationID(mark->id);
        return;
    }
    setSelectedAnnotationID(std::nullopt);
    const CaptureStep* step = selectedStep();
    setClickHighlightSelected(step && step->clickHighlightContains(point, tolerance));
}

void EditorModel::addAnnotation(const Annotation& mark)
{
    const bool isText = mark.kind == AnnotationKind::text;
    const bool placedByClick = mark.start == mark.end;
    const Annotation placed = AnnotationGeometry::fittedText(mark, canvasArea(), placedByClick);
    updateSelectedStep(std::nullopt, [&](CaptureStep& step) { step.annotations.push_back(placed); });
    setSelectedAnnotationID(mark.id);
    setTool(EditorTool::select);
    if (isText && selectedAnnotation()) {
        m_editingTextMarkID = mark.id;
        m_editingTextGrows = placedByClick;
        Q_EMIT textEditingChanged();
    }
}

QRectF EditorModel::canvasArea() const
{
    return m_canvasCropRect.isEmpty() ? QRectF(QPointF(0, 0), m_canvasSourceSize) : m_canvasCropRect;
}

Annotation EditorModel::fittedToCanvas(const Annotation& mark) const
{
    return AnnotationGeometry::fittedText(mark, canvasArea(), m_editingTextGrows && m_editingTextMarkID == mark.id);
}

void EditorModel::endTextEditing()
{
    if (!m_editingTextMarkID)
        return;
    const QUuid id = *m_editingTextMarkID;
    m_editingTextMarkID.reset();
    Q_EMIT textEditingChanged();
    removeBlankTextMark(id);
}

// The mark may lie on a step no longer selected: editing also ends when the selection moves away.
void EditorModel::removeBlankTextMark(const QUuid& markID)
{
    for (std::size_t index = 0; index < m_session.steps.size(); ++index) {
        std::vector<Annotation> marks = m_session.steps[index].annotations;
        const auto mark = std::find_if(marks.begin(), marks.end(), [&](const Annotation& m) { return hasID(m, markID); });
        if (mark == marks.end())
            continue;
        if (!mark->text.trimmed().isEmpty())
            return;
        marks.erase(mark);
        std::vector<CaptureStep> without = m_session.steps;
        without[index].annotations = std::move(marks);
        const bool placingIsLastEdit = !m_undoStack.empty() && m_undoStack.back().steps == without
            && m_undoStack.back().name == m_session.name
            && m_undoStack.back().nameIntelligenceSource == m_session.nameIntelligenceSource;
        if (placingIsLastEdit) {
            m_undoStack.pop_back();
            m_lastUndoToken.reset();
            Q_EMIT historyChanged();
        } else {
            recordUndo(std::nullopt);
        }
        m_session.steps = std::move(without);
        if (m_selectedAnnotationID == markID)
            setSelectedAnnotationID(std::nullopt);
        publishSession();
        touch();
        refreshCanvas();
        refreshThumbnail(m_session.steps[index]);
        return;
    }
}

void EditorModel::moveClickHighlight(QPointF point, const QString& undoToken)
{
    // Inside the picture, edges included, once its size is known.
    const QSizeF bounds = m_canvasSourceSize;
    if (bounds.width() > 0)
        point.setX(std::min(bounds.width(), std::max(0.0, point.x())));
    if (bounds.height() > 0)
        point.setY(std::min(bounds.height(), std::max(0.0, point.y())));
    const CaptureStep* step = selectedStep();
    if (!step || !step->hasVisibleClickHighlight())
        return;
    updateSelectedStep(undoToken, [&](CaptureStep& edited) { edited.clickHighlightPoint = point; });
}

void EditorModel::setCustomCrop(const std::optional<QRectF>& crop)
{
    updateSelectedStep(std::nullopt, [&](CaptureStep& step) {
        step.customCrop = crop;
        if (crop)
            step.isFramed = true;
    });
}

void EditorModel::setClickHighlightVisible(bool visible)
{
    updateSelectedStep(std::nullopt, [&](CaptureStep& step) { step.showsClickHighlight = visible; });
    if (!visible)
        setClickHighlightSelected(false);
}

void EditorModel::deleteSelectedCanvasObject()
{
    if (!m_isClickHighlightSelected) {
        deleteSelectedAnnotation();
        return;
    }
    updateSelectedStep(std::nullopt, [](CaptureStep& step) { step.showsClickHighlight = false; });
    setClickHighlightSelected(false);
}

void EditorModel::deleteSelectedAnnotation()
{
    if (!m_selectedAnnotationID)
        return;
    const QUuid id = *m_selectedAnnotationID;
    updateSelectedStep(std::nullopt, [&](CaptureStep& step) {
        std::erase_if(step.annotations, [&](const Annotation& mark) { return hasID(mark, id); });
    });
    setSelectedAnnotationID(std::nullopt);
}

void EditorModel::bringSelectedAnnotationToFront()
{
    moveSelectedAnnotation(true);
}

void EditorModel::sendSelectedAnnotationToBack()
{
    moveSelectedAnnotation(false);
}

void EditorModel::moveSelectedAnnotation(bool toFront)
{
    if (!m_selectedAnnotationID)
        return;
    const QUuid id = *m_selectedAnnotationID;
    updateSelectedStep(std::nullopt, [&](CaptureStep& step) {
        auto& marks = step.annotations;
        const auto mark = std::find_if(marks.begin(), marks.end(), [&](const Annotation& m) { return hasID(m, id); });
        if (mark == marks.end())
            return;
        if (toFront)
            std::rotate(mark, mark + 1, marks.end());
        else
            std::rotate(marks.begin(), mark, mark + 1);
    });
}

} // namespace qv
