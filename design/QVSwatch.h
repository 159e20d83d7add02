#pragma once

#include "QVAbstractButton.h"

namespace qv {

// A button that shows a colour:
// - dot: a circle 18 points across with a hairline edge, for a palette of colours; checkable, the
//   chosen one wears a ring (QVSwatchRow);
// - well: a rounded rectangle 28 × 18 points with an outline, for a colour the user picks.
// Named by the caller (the colour's name, or what the colour is for). The widget keeps room around
// the colour for the ring and the focus mark.
class QVSwatch : public QVAbstractButton {
    Q_OBJECT

public:
    enum class Shape { dot, well };

    QVSwatch(const QColor& color, const QString& name, Shape shape = Shape::dot, QWidget* parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    // Where the colour lies in the widget.
    QRectF faceRect() const;

    QSize sizeHint() const override;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;

private:
    QColor m_color;
    Shape m_shape;
};

} // namespace qv
