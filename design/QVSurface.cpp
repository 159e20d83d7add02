#include "QVSurface.h"

#include "QVPainting.h"

#include <QPainter>

namespace qv {

QVSurface::Look QVSurface::card(double radius)
{
    return {QVColor::card, radius, QVColor::borderStrong, 1};
}

QVSurface::Look QVSurface::well(double radius)
{
    return {QVColor::well, radius};
}

QVSurface::QVSurface(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

void QVSurface::setLook(const Look& look)
{
    m_look = look;
    update();
}

void QVSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QVPainting::fillRoundedRect(painter, box, m_look.radius, resolveColor(m_look.fill, this));
    if (m_look.stroke)
        QVPainting::strokeRoundedRectInside(painter, box, m_look.radius, m_look.strokeWidth, resolveColor(*m_look.stroke, this));
}

} // namespace qv
