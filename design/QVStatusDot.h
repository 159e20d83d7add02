#pragma once

#include <QWidget>

namespace qv {

// The dot beside a status text: QVColor::accent while what it tells of is active (capturing),
// QVColor::textMuted otherwise. The text beside it speaks for it to screen readers.
class QVStatusDot : public QWidget {
    Q_OBJECT

public:
    explicit QVStatusDot(int side, QWidget* parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool active);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_active = false;
};

} // namespace qv
