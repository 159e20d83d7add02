#include "LinkButton.h"

#include "QVColor.h"
#include "QVFont.h"
#include "QVPainting.h"
#include "QVPlainText.h"

#include <QPainter>

namespace qv {

LinkButton::LinkButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    QVPlainText::setButtonTitle(*this, text);
    setFont(QVFont::meta());
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    return QSize(metrics.horizontalAdvance(text()) + 4, metrics.height() + 2);
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!isEnabled())
        painter.setOpacity(0.45);
    QFont shown = font();
    shown.setUnderline(m_hovering && isEnabled());
    painter.setFont(shown);
    painter.setPen(QVColor::action.resolve(this));
    painter.drawText(rect(), Qt::AlignCenter, text());
    QVPainting::drawFocusRing(painter, *this, QRectF(rect()), 3);
}

void LinkButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void LinkButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace qv
