#include "ToggleSwitch.h"

#include "QVColor.h"
#include "QVPainting.h"

#include <QPainter>

namespace qv {

namespace {

constexpr int trackWidth = 26;
constexpr int trackHeight = 15;
constexpr double knobInset = 1.5;

} // namespace

ToggleSwitch::ToggleSwitch(const QString& accessibleName, QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize ToggleSwitch::sizeHint() const
{
    return QSize(trackWidth, trackHeight);
}

void ToggleSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.5);
    const QRectF track(rect());
    const double radius = track.height() / 2;
    QVPainting::fillRoundedRect(painter, track, radius,
                                (isChecked() ? QVColor::action : QVColor::well).resolve(this));
    if (!isChecked())
        QVPainting::strokeRoundedRectInside(painter, track, radius, 0.5, QVColor::borderStrong.resolve(this));
    const double knobSide = track.height() - 2 * knobInset;
    const double knobLeft = isChecked() ? track.right() - knobInset - knobSide : track.left() + knobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(Qt::white));
    painter.drawEllipse(QRectF(knobLeft, track.top() + knobInset, knobSide, knobSide));
    if (hasFocus())
        QVPainting::drawFocusRing(painter, *this, track, radius);
}

} // namespace qv
