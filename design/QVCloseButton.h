#pragma once

#include "QVAbstractButton.h"

namespace qv {

class QVTransition;

// A round close button, 30 by 30 points: an "xmark" symbol that darkens and a QVColor::hover
// circle that appears under the pointer (0.12 s). Escape clicks it anywhere in its window. The tool
// tip and the accessible name are `accessibilityLabel`. Connect to QAbstractButton::clicked.
class QVCloseButton : public QVAbstractButton {
    Q_OBJECT

public:
    explicit QVCloseButton(const QString& accessibilityLabel, QWidget* parent = nullptr);

    bool isHovering() const { return isHovered(); }
    QSize sizeHint() const override;
    bool hitButton(const QPoint& position) const override;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QVTransition* m_transition;
};

} // namespace qv
