#pragma once

#include <QWidget>

class QVariantAnimation;

namespace qv {

// A small spinning arc that shows work under way; it turns only while it is shown.
class BusySpinner : public QWidget {
    Q_OBJECT

public:
    explicit BusySpinner(int side = 12, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation* m_turn;
};

} // namespace qv
