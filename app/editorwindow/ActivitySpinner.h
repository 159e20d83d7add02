#pragma once

#include <QWidget>

class QTimer;

namespace qv {

// A small indeterminate spinner: twelve spokes turning in QVColor::textSecondary, centred in its
// frame. It turns only while shown and while the design system animates (see QVMotion).
class ActivitySpinner final : public QWidget {
    Q_OBJECT
public:
    explicit ActivitySpinner(QSize frame, QWidget* parent = nullptr);
    QSize sizeHint() const override { return m_frame; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QSize m_frame;
    QTimer* m_timer;
    int m_step = 0;
};

} // namespace qv
