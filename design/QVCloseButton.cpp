#include "QVCloseButton.h"

#include "QVColor.h"
#include "QVEscapeKey.h"
#include "QVFocusMark.h"
#include "QVLengths.h"
#include "QVMotion.h"
#include "QVPainting.h"
#include "QVSymbol.h"

#include <QPainter>

namespace qv {
namespace {

constexpr double side = QVControlSize::iconButtonSide;
constexpr double symbolSize = 15;

} // namespace

QVCloseButton::QVCloseButton(const QString& accessibilityLabel, QWidget* parent)
    : QVAbstractButton(parent)
    , m_transition(new QVTransition(this))
{
    setFixedSize(int(side), int(side));
    setToolTip(accessibilityLabel);
    setAccessibleName(accessibilityLabel);
    QVEscapeKey::clicks(this);
}

QSize QVCloseButton::sizeHint() const
{
    return QSize(int(side), int(side));
}

bool QVCloseButton::hitButton(const QPoint& position) const
{
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= (side / 2) * (side / 2);
}

void QVCloseButton::paintControl(QPainter& painter, const QVControlState& state)
{
    const double t = m_transition->progress();
    // How far the hover look is shown: towards 1 while hovering, towards 0 after.
    const double shown = state.hovered ? t : isHovered() ? 0 : 1 - t;
    const QRectF bounds(rect());
    QColor circle = QVColor::hover.resolve(this);
    if (state.pressed)
        circle = QVPainting::pressedFace(circle, *this);
    circle.setAlphaF(float(state.pressed ? 1.0 : shown));
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(bounds);
    const QColor glyph = QVPainting::mix(QVColor::textSecondary.resolve(this), QVColor::text.resolve(this),
                                         state.pressed ? 1.0 : shown);
    QVSymbol::paint(painter, bounds, QStringLiteral("xmark"), symbolSize, glyph);
    QVFocusMark::paint(painter, *this, bounds, side / 2, circle);
}

void QVCloseButton::enterEvent(QEnterEvent* event)
{
    m_transition->start(QVMotion::hoverMilliseconds);
    QVAbstractButton::enterEvent(event);
}

void QVCloseButton::leaveEvent(QEvent* event)
{
    m_transition->start(QVMotion::hoverMilliseconds);
    QVAbstractButton::leaveEvent(event);
}

} // namespace qv
