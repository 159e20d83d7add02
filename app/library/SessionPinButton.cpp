#include "SessionPinButton.h"

#include "QVColor.h"
#include "QVLocalized.h"
#include "QVPainting.h"
#include "QVSymbol.h"

#include <QPainter>

namespace qv {

SessionPinButton::SessionPinButton(Style style, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("library.pin"));
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    setPinned(false);
}

QSize SessionPinButton::sizeHint() const
{
    return m_style == Style::card ? QSize(26, 26) : QSize(30, 30);
}

void SessionPinButton::setPinned(bool pinned)
{
    m_isPinned = pinned;
    const QString action = QVLocalized(pinned ? QStringLiteral("library.unpin") : QStringLiteral("library.pin"));
    setToolTip(action);
    setAccessibleName(action);
    update();
}

void SessionPinButton::setRowHovered(bool hovered)
{
    if (m_rowHovered == hovered)
        return;
    m_rowHovered = hovered;
    update();
}

void SessionPinButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    const QString symbol = m_isPinned ? QStringLiteral("pin.fill") : QStringLiteral("pin");
    if (m_style == Style::card) {
        QColor face = QVColor::card.resolve(this);
        face.setAlphaF(0.92f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(face);
        painter.drawEllipse(bounds);
        painter.setPen(QPen(QVColor::borderStrong.resolve(this), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(bounds.adjusted(0.5, 0.5, -0.5, -0.5));
        QVSymbol::paint(painter, bounds, symbol, 11,
                        (m_isPinned ? QVColor::text : QVColor::textSecondary).resolve(this));
        return;
    }
    if (m_isPinned || m_rowHovered)
        QVPainting::fillRoundedRect(painter, bounds, 6, QVColor::hover.resolve(this));
    QVSymbol::paint(painter, bounds, symbol, 12, (m_isPinned ? QVColor::text : QVColor::textMuted).resolve(this));
}

} // namespace qv
