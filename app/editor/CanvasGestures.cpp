#include "CanvasGestures.h"

#include "EditorModel.h"
#include "RectMath.h"
#include "UuidText.h"

#include <QLineF>

#include <algorithm>

namespace qv {

CanvasGestures::CanvasGestures(EditorModel& model, QObject* parent) : QObject(parent), m_model(model)
{
    m_firstSelectedStepID = m_model.selectedStepID();
    connect(&m_model, &EditorModel::toolChanged, this, &CanvasGestures::resetDrag);
    connect(&m_model, &EditorModel::selectedStepIDsChanged, this, &CanvasGestures::followSelection);
    connect(&m_model, &EditorModel::sessionChanged, this, &CanvasGestures::followSelection);
}

void CanvasGestures::followSelection()
{
    const std::optional<QUuid> first = m_model.selectedStepID();
    if (first == m_firstSelectedStepID)
        return;
    m_firstSelectedStepID = first;
    resetDrag();
}

double CanvasGestures::tolerance(const CanvasGeometry& geometry)
{
    return hitTolerance * geometry.pixelsPerPoint();
}

// A press always begins afresh: a drag whose release never arrived grabs nothing any more.
void CanvasGestures::press(QPointF viewPoint)
{
    cancel();
    m_pressPoint = viewPoint;
}

void CanvasGestures::cancel()
{
    m_pressPoint.reset();
    m_isDragging = false;
    resetDrag();
}

void CanvasGestures::move(QPointF viewPoint, const CanvasGeometry& geometry)
{
    if (!m_pressPoint)
        return;
    if (!m_isDragging && QLineF(*m_pressPoint, viewPoint).length() < dragThreshold)
        return;
    m_isDragging = true;
    dragChanged(*m_pressPoint, viewPoint, geometry);
}

void CanvasGestures::release(QPointF viewPoint, const CanvasGeometry& geometry)
{
    if (!m_pressPoint)
        return;
    const QPointF pressPoint = *m_pressPoint;
    const bool wasDragging = m_isDragging;
    m_pressPoint.reset();
    m_isDragging = false;
    if (wasDragging)
        dragEnded(viewPoint, geometry);
    else
        tap(pressPoint, geometry);
}

void CanvasGestures::tap(QPointF viewPoint, const CanvasGeometry& geometry)
{
    const QPointF point = geometry.imagePoint(viewPoint);
    switch (m_model.tool()) {
    case EditorTool::select:
        m_model.selectCanvasObject(point, tolerance(geometry));
        break;
    case EditorTool::text:
    case EditorTool::badge:
        m_model.addAnnotation(newMark(*annotationKind(m_model.tool()), point, point));
        break;
    default:
        break;
    }
}

void CanvasGestures::grabAt(QPointF start, const CanvasGeometry& geometry)
{
    const double t = tolerance(geometry);
    if (const std::optional<Annotation> selected = m_model.selectedAnnotation()) {
        if (const auto handle = AnnotationGeometry::resizeHandle(*selected, start, t)) {
            m_resizing = Resizing{*selected, *handle};
            return;
        }
    }
    if (isClickHighlightHandle(start, geometry)) {
        m_resizingClickHighlight = true;
        return;
    }
    if (const std::optional<Annotation> mark = m_model.annotationAt(start)) {
        m_movingMark = mark;
        m_model.setSelectedAnnotationID(mark->id);
        return;
    }
    const CaptureStep* step = m_model.selectedStep();
    if (step && step->clickHighlightContains(start, t)) {
        m_model.selectCanvasObject(start, t);
        m_movingClickHighlightCenter = m_model.selectedStep()->clickHighlightCenterInImage();
        return;
    }
    m_model.selectCanvasObject(start, t);
}

void CanvasGestures::dragChanged(QPointF startViewPoint, QPointF currentViewPoint, const CanvasGeometry& geometry)
{
    const QPointF start = geometry.imagePoint(startViewPoint);
    const QPointF current = geometry.imagePoint(currentViewPoint);
    if (!m_dragStart) {
        m_dragStart = start;
        if (m_model.tool() == EditorTool::select)
            grabAt(start, geometry);
    }
    m_dragCurrent = current;
    applyDrag(current);
    Q_EMIT dragStateChanged();
}

// Each event recomputes the edit from what was grabbed at the start, never from the last event.
void CanvasGestures::applyDrag(QPointF current)
{
    const QPointF offset = current - *m_dragStart;
    if (m_resizing) {
        const Annotation resized = AnnotationGeometry::resized(m_resizing->mark, m_resizing->handle, current);
        m_model.updateSelectedAnnotation(resized.id, QStringLiteral("resize-") + uuidText(resized.id),
                                         [&](Annotation& mark) { mark = resized; });
        return;
    }
    const CaptureStep* step = m_model.selectedStep();
    const std::optional<QPointF> center = step ? step->clickHighlightCenterInImage() : std::nullopt;
    if (m_resizingClickHighlight && center) {
        const double scale = std::max(0.01, step->scaleFactor);
        const double radius = std::clamp(QLineF(*center, current).length(), 6 * scale, 60 * scale);
        if (step->hasVisibleClickHighlight()) {
            m_model.updateSelectedStep(QStringLiteral("resize-click-highlight"),
                                       [&](CaptureStep& edited) { edited.clickHighlightRadius = radius; });
        }
        return;
    }
    if (m_movingClickHighlightCenter) {
        m_model.moveClickHighlight(*m_movingClickHighlightCenter + offset, QStringLiteral("move-click-highlight"));
        return;
    }
    if (m_movingMark) {
        Annotation moved = *m_movingMark;
        moved.start += offset;
        moved.end += offset;
        m_model.updateSelectedAnnotation(moved.id, QStringLiteral("move-") + uuidText(moved.id),
                                         [&](Annotation& mark) { mark = moved; });
    }
}

bool CanvasGestures::hasGrabbed() const
{
    return m_movingMark || m_resizing || m_resizingClickHighlight || m_movingClickHighlightCenter;
}

void CanvasGestures::dragEnded(QPointF endViewPoint, const CanvasGeometry& geometry)
{
    if (m_dragStart && !hasGrabbed()) {
        const QPointF start = *m_dragStart;
        const QPointF end = geometry.imagePoint(endViewPoint);
        const EditorTool tool = m_model.tool();
        if (tool == EditorTool::crop) {
            commitCrop(start, end);
        } else if (const auto kind = annotationKind(tool)) {
            if (AnnotationGeometry::isDragMeaningful(*kind, start, end))
                m_model.addAnnotation(newMark(*kind, start, end));
        }
    }
    resetDrag();
}

void CanvasGestures::resetDrag()
{
    const bool wasIdle = !m_dragStart && !m_dragCurrent && !hasGrabbed();
    m_dragStart.reset();
    m_dragCurrent.reset();
    m_movingMark.reset();
    m_resizing.reset();
    m_resizingClickHighlight = false;
    m_movingClickHighlightCenter.reset();
    if (!wasIdle)
        Q_EMIT dragStateChanged();
}

Annotation CanvasGestures::newMark(AnnotationKind kind, QPointF start, QPointF end) const
{
    const double sourceWidth = m_model.canvasSourceSize().width();
    return Annotation{
        .id = QUuid::createUuid(),
        .kind = kind,
        .start = start,
        .end = end,
        .text = {},
        .colorHex = kind == AnnotationKind::highlight ? EditorModel::highlightMarkColor : m_model.newMarkColor(),
        .lineWidth = m_model.newMarkLineWidth(),
        .isFilled = false,
        .opacity = 1,
        .fontSize = sourceWidth > 0 ? std::max(18.0, 0.022 * sourceWidth) : 34,
        .requiresPrivacyReview = false,
    };
}

std::optional<Annotation> CanvasGestures::provisionalMark() const
{
    const auto kind = annotationKind(m_model.tool());
    if (!m_dragStart || !m_dragCurrent || !kind)
        return std::nullopt;
    return newMark(*kind, *m_dragStart, *m_dragCurrent);
}

bool CanvasGestures::isClickHighlightHandle(QPointF imagePoint, const CanvasGeometry& geometry) const
{
    const CaptureStep* step = m_model.selectedStep();
    if (!m_model.isClickHighlightSelected() || !step)
        return false;
    const std::optional<QPointF> center = step->clickHighlightCenterInImage();
    if (!center)
        return false;
    const double r = step->clickHighlightRadius;
    const double t = tolerance(geometry);
    for (const QPointF handle : {QPointF(center->x(), center->y() - r), QPointF(center->x() + r, center->y()),
                                 QPointF(center->x(), center->y() + r), QPointF(center->x() - r, center->y())}) {
        if (QLineF(handle, imagePoint).length() <= t)
            return true;
    }
    return false;
}

void CanvasGestures::commitCrop(QPointF from, QPointF to)
{
    // Only the part inside the picture counts, so that a drag in the margin around the picture
    // can never store an empty or sliver crop.
    const QRectF picture(QPointF(0, 0), m_model.canvasSourceSize());
    const std::optional<QRectF> crop = RectMath::intersection(RectMath::spanned(from, to), picture);
    if (!crop || !(crop->width() > smallestCrop) || !(crop->height() > smallestCrop))
        return;
    m_model.setCustomCrop(*crop);
    m_model.setTool(EditorTool::select);
}

} // namespace qv
