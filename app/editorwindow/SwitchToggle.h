#pragma once

#include <QAbstractButton>

namespace qv {

// An on/off switch of the small control size: a rounded track, QVColor::action when on, with a
// white knob at the side of its state. It is a checkable button, named by the caller for screen
// readers; Space toggles it.
class SwitchToggle final : public QAbstractButton {
    Q_OBJECT
public:
    explicit SwitchToggle(const QString& accessibleName, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qv
