#include "SettingsSurface.h"

#include "QVPainting.h"

#include <QPainter>

namespace qv {

SettingsSurface::Look SettingsSurface::card(double radius)
{
    return {QVColor::card, radius, QVColor::borderStrong, 1};
}

SettingsSurface::Look SettingsSurface::well(double radius)
{
    return {QVColor::well, radius};
}

SettingsSurface::SettingsSurface(Look look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

void SettingsSurface::setLook(const Look& look)
{
    m_look = look;
    update();
}

void SettingsSurface::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    QVPainting::fillRoundedRect(painter, box, m_look.radius, m_look.fill.resolve(this));
    if (m_look.stroke)
        QVPainting::strokeRoundedRectInside(painter, box, m_look.radius, m_look.strokeWidth, m_look.stroke->resolve(this));
}

} // namespace qv
