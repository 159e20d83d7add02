#include "SwitchToggle.h"

#include "QVColor.h"
#include "QVPainting.h"

#include <QPainter>

namespace qv {

namespace {
constexpr QSize trackSize(26, 15);
} // namespace

SwitchToggle::SwitchToggle(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize SwitchToggle::sizeHint() const
{
    return trackSize + QSize(4, 4); // room for the focus ring
}

void SwitchToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    const QRectF track(QPointF(2, (height() - trackSize.height()) / 2.0), QSizeF(trackSize));
    const double radius = track.height() / 2;
    QVPainting::fillRoundedRect(painter, track, radius,
                                (isChecked() ? QVColor::action : QVColor::borderStrong).resolve(this));
    if (isDown())
        QVPainting::fillRoundedRect(painter, track, radius, QColor(0, 0, 0, 30));
    const double knob = track.height() - 4;
    const double x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    if (hasFocus())
        QVPainting::drawFocusRing(painter, *this, track, radius);
}

} // namespace qv
