#pragma once

#include "CaptureWindowSelection.h"

#include "QVAbstractButton.h"

namespace qv {

// One window of the capture sheet's list: a mark (filled when chosen), the application's name and
// the window's title, and the size the window had when listed. The whole row is the button, one of
// the list's exclusive choices: checked while its window is the chosen one.
class WindowChoiceRow : public QVAbstractButton {
    Q_OBJECT

public:
    WindowChoiceRow(const CaptureWindowSelection& window, bool isSelected, QWidget* parent = nullptr);

    const CaptureWindowSelection& window() const { return m_window; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

    // "1440×900": width and height in whole points, fractions dropped.
    static QString sizeText(const QRectF& frame);

    QSize sizeHint() const override;

protected:
    void nextCheckState() override;
    void paintControl(QPainter& painter, const QVControlState& state) override;

private:
    CaptureWindowSelection m_window;
};

} // namespace qv
