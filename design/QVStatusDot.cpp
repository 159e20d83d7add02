#include "QVStatusDot.h"

#include "QVColor.h"

#include <QPainter>

namespace qv {

QVStatusDot::QVStatusDot(int side, QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(side, side);
}

void QVStatusDot::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    update();
}

void QVStatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush((m_active ? QVColor::accent : QVColor::textMuted).resolve(this));
    painter.drawEllipse(QRectF(rect()));
}

} // namespace qv
