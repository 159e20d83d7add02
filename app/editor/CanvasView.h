#pragma once

#include "CanvasGeometry.h"
#include "CanvasGestures.h"

#include <QImage>
#include <QWidget>

#include <optional>

namespace qv {

class EditorModel;
class QVEmptyState;

// The centre of the editor window: the selected step's composed picture (marks, ring and framing
// are part of it) and, over it, what exists only while editing: the mark or crop being dragged
// out, the selected mark's outline and handles, the selected click ring with its handles and the
// manual-crop label. Without a picture it shows why. Mouse input goes to its CanvasGestures.
class CanvasView final : public QWidget {
    Q_OBJECT
public:
    enum class Placeholder { none, noStep, note, section, loading, missingPicture };

    explicit CanvasView(EditorModel& model, QWidget* parent = nullptr);
    ~CanvasView() override;

    // The mapping of the current layout; none while there is no picture.
    std::optional<CanvasGeometry> canvasGeometry() const;
    Placeholder placeholder() const { return m_placeholder; }
    const CanvasGestures& gestures() const { return m_gestures; }

    QSize sizeHint() const override { return {900, 620}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void updatePlaceholder();
    void paintShadow(QPainter& painter, const QRectF& imageRect);
    void paintPicture(QPainter& painter, const QRectF& imageRect);
    void paintOverlay(QPainter& painter, const CanvasGeometry& geometry) const;
    void paintHandle(QPainter& painter, QPointF center) const;
    QPen accentPen(bool dashed) const;

    EditorModel& m_model;
    CanvasGestures m_gestures;
    Placeholder m_placeholder = Placeholder::none;
    QVEmptyState* m_emptyState = nullptr; // made afresh for each placeholder
    QWidget* m_loading = nullptr;
    QImage m_shadow; // for the picture's current size
    QSize m_shadowSize;
    QImage m_shownPicture; // the canvas picture at the size it is shown, in device pixels
    qint64 m_shownPictureKey = 0;
};

} // namespace qv
