#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace qv {

// The focus mark (QVFocusMark) of a control whose face fills its whole rectangle, such as a text
// button: the control has no room around its face, so the ring is drawn by this widget, laid over
// the control's parent (or the nearest box above it with room for the whole ring) just outside the
// control, apart from the face by the mark's gap. It follows the control (moves, resizes, shows,
// hides) and the boxes it stands in, and shows while the control shows its mark, in a
// colour that stands out from both the face (`faceColor`, asked at each painting) and the window.
// It takes no input.
class QVFocusRing : public QWidget {
    Q_OBJECT

public:
    // Made once the control is in a parent (`parent`, the control's at that moment).
    QVFocusRing(QWidget& parent, QWidget* control, double radius, std::function<QColor()> faceColor);

    // Makes `ring` for `control` at its first focus, once the control is in a parent; the control
    // deletes `ring` with itself.
    static void surround(QPointer<QVFocusRing>& ring, QWidget& control, double radius,
                         std::function<QColor()> faceColor);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void follow();
    // Follows the moves of the boxes between the control and its window.
    void watchBoxes();

    QPointer<QWidget> m_control;
    double m_radius;
    std::function<QColor()> m_faceColor;
};

} // namespace qv
