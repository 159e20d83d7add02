#include "QVSwitch.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVPainting.h"

#include <QPainter>
#include <QtMath>

namespace qv {

namespace {

constexpr QVDynamicColor knob = {0xFFFFFF, 0xF0F0F0};
constexpr double knobInset = 2;

QSizeF trackSize(QVSwitch::Size size)
{
    return size == QVSwitch::Size::regular ? QSizeF(30, 18) : QSizeF(26, 15);
}

} // namespace

QVSwitch::QVSwitch(const QString& accessibleName, Size size, QWidget* parent)
    : QVAbstractButton(parent)
    , m_size(size)
{
    setCheckable(true);
    setAccessibleName(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(sizeHint());
}

QSize QVSwitch::sizeHint() const
{
    const QSizeF track = trackSize(m_size);
    return QSize(qCeil(track.width() + 2 * QVFocusMark::margin), qCeil(track.height() + 2 * QVFocusMark::margin));
}

QRectF QVSwitch::trackRect() const
{
    const QSizeF track = trackSize(m_size);
    return QRectF(QPointF((width() - track.width()) / 2, (height() - track.height()) / 2), track);
}

void QVSwitch::paintControl(QPainter& painter, const QVControlState& state)
{
    const QRectF track = trackRect();
    const double radius = track.height() / 2;
    // Under the pointer an on track darkens and an off track's outline strengthens; a press darkens both.
    QColor face = (!state.checked ? QVColor::well
                   : state.hovered || state.pressed ? QVColor::actionPressed
                                                    : QVColor::action)
                      .resolve(this);
    if (state.pressed)
        face = QVPainting::mix(face, QVColor::text.resolve(this), 0.12);
    QVPainting::fillRoundedRect(painter, track, radius, face);
    if (!state.checked) {
        const QVDynamicColor outline = state.hovered ? QVColor::textSecondary : QVColor::borderStrong;
        QVPainting::strokeRoundedRectInside(painter, track, radius, 1, outline.resolve(this));
    }
    const double side = track.height() - 2 * knobInset;
    const double left = state.checked ? track.right() - knobInset - side : track.left() + knobInset;
    painter.setPen(Qt::NoPen);
    painter.setBrush(knob.resolve(this));
    painter.drawEllipse(QRectF(left, track.top() + knobInset, side, side));
    QVFocusMark::paint(painter, *this, track, radius, face);
}

} // namespace qv
