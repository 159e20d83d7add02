#include "QVCloseButton.h"

#include "QVColor.h"
#include "QVLengths.h"
#include "QVMotion.h"
#include "QVPainting.h"
#include "QVSymbol.h"

#include <QPainter>
#include <QShortcut>

namespace qv {
namespace {

constexpr double side = QVControlSize::iconButtonSide;
constexpr double symbolSize = 15;

} // namespace

QVCloseButton::QVCloseButton(const QString& accessibilityLabel, QWidget* parent)
    : QAbstractButton(parent)
    , m_transition(new QVTransition(this))
{
    setFixedSize(int(side), int(side));
    setToolTip(accessibilityLabel);
    setAccessibleName(accessibilityLabel);
    setFocusPolicy(Qt::TabFocus);
    // The platform's cancel action, wherever the pointer and the focus are in the window.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, [this] {
        if (isEnabled() && isVisible())
            click();
    });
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

void QVCloseButton::paintEvent(QPaintEvent*)
{
    const double t = m_transition->progress();
    // How far the hover look is shown: towards 1 while hovering, towards 0 after.
    const double shown = m_hovering ? t : 1 - t;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QColor circle = QVColor::hover.resolve(this);
    circle.setAlphaF(float(shown));
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(bounds);
    const QColor glyph = QVPainting::mix(QVColor::textSecondary.resolve(this), QVColor::text.resolve(this), shown);
    QVSymbol::paint(painter, bounds, QStringLiteral("xmark"), symbolSize, glyph);
    QVPainting::drawFocusRing(painter, *this, bounds, side / 2);
}

void QVCloseButton::setHovering(bool hovering)
{
    if (hovering == m_hovering)
        return;
    m_hovering = hovering;
    m_transition->start(QVMotion::hoverMilliseconds);
    update();
}

void QVCloseButton::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void QVCloseButton::leaveEvent(QEvent* event)
{
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

} // namespace qv
