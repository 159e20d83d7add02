#pragma once

#include <QWidget>

class QTimer;

namespace qv {

// A small indeterminate spinner that shows work under way: twelve spokes turning in
// QVColor::textSecondary, the newest darkest, centred in its frame. It turns only while shown and
// while the design system animates (QVMotion). Screen readers hear an animation named
// `accessibleName`.
class QVSpinner : public QWidget {
    Q_OBJECT

public:
    // The spokes fill a circle of `side` points; the frame is as large or larger.
    explicit QVSpinner(double side = 16, QSize frame = QSize(), const QString& accessibleName = QString(),
                       QWidget* parent = nullptr);

    QSize sizeHint() const override { return m_frame; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    double m_side;
    QSize m_frame;
    QTimer* m_timer;
    int m_step = 0;
};

} // namespace qv
