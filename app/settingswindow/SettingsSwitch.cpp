#include "SettingsSwitch.h"

#include "QVColor.h"
#include "QVPainting.h"

#include <QPainter>

namespace qv {

namespace {

constexpr QVDynamicColor knob = {0xFFFFFF, 0xF0F0F0};

} // namespace

SettingsSwitch::SettingsSwitch(QWidget* parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SettingsSwitch::sizeHint() const
{
    return QSize(30, 18);
}

void SettingsSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = track.height() / 2;
    if (isChecked()) {
        QVPainting::fillRoundedRect(painter, track, radius, QVColor::action.resolve(this));
    } else {
        QVPainting::fillRoundedRect(painter, track, radius, QVColor::well.resolve(this));
        QVPainting::strokeRoundedRectInside(painter, track, radius, 1, QVColor::borderStrong.resolve(this));
    }
    const double side = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - side : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob.resolve(this));
    painter.drawEllipse(QRectF(x, track.top() + 2, side, side));
    if (hasFocus())
        QVPainting::drawFocusRing(painter, *this, track, radius);
}

} // namespace qv
