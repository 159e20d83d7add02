#pragma once

#include "QVAbstractButton.h"

namespace qv {

// An on/off switch: a rounded track, in the action colour while on, with a round knob at the end of
// its state. It shows no text of its own: `accessibleName` says what it switches. Checkable: a
// click or Space flips it and reports through toggled(bool); setChecked shows a state (signals
// blocked by the caller where nothing should be reported). Screen readers hear a check box.
class QVSwitch : public QVAbstractButton {
    Q_OBJECT

public:
    // The track: 30 × 18 points (regular) or 26 × 15 (small, for inspectors and sheets). The
    // widget keeps the focus mark's room around it.
    enum class Size { regular, small };

    explicit QVSwitch(const QString& accessibleName = QString(), Size size = Size::regular, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Where the track lies in the widget.
    QRectF trackRect() const;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;

private:
    Size m_size;
};

} // namespace qv
