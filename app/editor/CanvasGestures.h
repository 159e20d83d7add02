#pragma once

#include "AnnotationGeometry.h"
#include "CanvasGeometry.h"

#include <QObject>
#include <QPointF>
#include <QUuid>

#include <optional>

namespace qv {

class EditorModel;

// The pointer input of the editor canvas, without the widget: a press that moves 2 view points or
// more becomes a drag, anything shorter a tap. Locations arrive in view points and are turned into
// screenshot pixels with the geometry of the current layout. A tap selects, or places a text or
// badge mark; a drag draws a mark, commits a crop, or moves or resizes a mark or the click
// highlight, by the tool and by what lies where the drag began. Every change goes through the model.
class CanvasGestures final : public QObject {
    Q_OBJECT
public:
    static constexpr double dragThreshold = 2;  // view points before a press becomes a drag
    static constexpr double hitTolerance = 11;  // view points, for taps, handles and the click highlight
    static constexpr double smallestCrop = 24;  // a crop must be wider and taller than this, in pixels

    struct Resizing {
        Annotation mark; // as it was when the drag began
        AnnotationGeometry::ResizeHandle handle;
    };

    explicit CanvasGestures(EditorModel& model, QObject* parent = nullptr);

    // Mouse input in view points. The geometry is that of the layout the pointer sees.
    void press(QPointF viewPoint);
    void move(QPointF viewPoint, const CanvasGeometry& geometry);
    void release(QPointF viewPoint, const CanvasGeometry& geometry);

    // The two gestures, as the mouse input above produces them.
    void tap(QPointF viewPoint, const CanvasGeometry& geometry);
    void dragChanged(QPointF startViewPoint, QPointF currentViewPoint, const CanvasGeometry& geometry);
    void dragEnded(QPointF endViewPoint, const CanvasGeometry& geometry);
    // Forgets the running drag; done whenever the tool or the first selected step changes. The
    // press goes on, so the drag's next move starts it again from where it began.
    void resetDrag();
    // Ends the press and its drag without any edit, as when the picture under them goes away.
    void cancel();

    // The running drag, in screenshot pixels, for the drawing.
    std::optional<QPointF> dragStart() const { return m_dragStart; }
    std::optional<QPointF> dragCurrent() const { return m_dragCurrent; }
    const std::optional<Annotation>& movingMark() const { return m_movingMark; }
    const std::optional<Resizing>& resizing() const { return m_resizing; }
    bool isResizingClickHighlight() const { return m_resizingClickHighlight; }
    std::optional<QPointF> movingClickHighlightCenter() const { return m_movingClickHighlightCenter; }

    // A new mark of the kind between the two points, styled as the model says new marks are.
    Annotation newMark(AnnotationKind kind, QPointF start, QPointF end) const;
    // The mark the running drag would add when it ended here; none unless a mark tool drags.
    std::optional<Annotation> provisionalMark() const;

    bool isClickHighlightHandle(QPointF imagePoint, const CanvasGeometry& geometry) const;
    // Crops the selected step to the rectangle the two points span, within its picture; ignored
    // unless the part inside the picture is wider and taller than the smallest crop.
    void commitCrop(QPointF from, QPointF to);

Q_SIGNALS:
    void dragStateChanged();

private:
    static double tolerance(const CanvasGeometry& geometry);
    void grabAt(QPointF start, const CanvasGeometry& geometry);
    void applyDrag(QPointF current);
    bool hasGrabbed() const;
    void followSelection();

    EditorModel& m_model;
    std::optional<QPointF> m_pressPoint; // view points
    bool m_isDragging = false;

    std::optional<QPointF> m_dragStart;
    std::optional<QPointF> m_dragCurrent;
    std::optional<Annotation> m_movingMark;
    std::optional<Resizing> m_resizing;
    bool m_resizingClickHighlight = false;
    std::optional<QPointF> m_movingClickHighlightCenter;
    std::optional<QUuid> m_firstSelectedStepID;
};

} // namespace qv
