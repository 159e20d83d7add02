#pragma once

#include <QAbstractButton>

namespace qv {

// A small on-off switch without a visible label (its accessible name says what it switches). A
// click reports the new state through `clicked(bool)`; setChecked shows a state without reporting.
class ToggleSwitch final : public QAbstractButton {
    Q_OBJECT
public:
    ToggleSwitch(const QString& accessibleName, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qv
