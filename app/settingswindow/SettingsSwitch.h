#pragma once

#include <QAbstractButton>

namespace qv {

// A small on/off switch: a rounded track, filled with the action colour while on, and a round knob
// at the end that is on. Checkable; clicking or Space flips it. It shows no text: its accessible
// name is given by the row it sits in.
class SettingsSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit SettingsSwitch(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qv
