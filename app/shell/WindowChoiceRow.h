#pragma once

#include "CaptureWindowSelection.h"

#include "QVAbstractButton.h"

namespace qv {

// One window of the capture sheet's list: a mark (filled when chosen), the application's name and
// the window's title, and the size the window had when listed. The whole row is the button.
class WindowChoiceRow : public QVAbstractButton {
    Q_OBJECT

public:
    WindowChoiceRow(const CaptureWindowSelection& window, bool isSelected, QWidget* parent = nullptr);

    const CaptureWindowSelection& window() const { return m_window; }
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    // "1440×900": width and height in whole points, fractions dropped.
    static QString sizeText(const QRectF& frame);

    QSize sizeHint() const override;

protected:
    void paintControl(QPainter& painter, const QVControlState& state) override;

private:
    CaptureWindowSelection m_window;
    bool m_selected = false;
};

} // namespace qv
