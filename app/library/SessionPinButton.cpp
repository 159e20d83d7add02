#include "SessionPinButton.h"

#include "QVLocalized.h"

namespace qv {

namespace {

QVSymbolButton::Look lookOf(SessionPinButton::Style style)
{
    if (style == SessionPinButton::Style::card)
        return {.symbolSize = 11, .face = QVSymbolButton::Face::circle, .frame = QSize(26, 26)};
    return {.symbolSize = 12, .face = QVSymbolButton::Face::square, .frame = QSize(30, 30)};
}

} // namespace

SessionPinButton::SessionPinButton(Style style, QWidget* parent)
    : QVSymbolButton(QStringLiteral("pin"), QString(), lookOf(style), parent)
    , m_style(style)
{
    setObjectName(QStringLiteral("library.pin"));
    setCursor(Qt::ArrowCursor);
    setFocusPolicy(Qt::NoFocus);
    setPinned(false);
}

void SessionPinButton::setPinned(bool pinned)
{
    m_isPinned = pinned;
    setLabel(QVLocalized(pinned ? QStringLiteral("library.unpin") : QStringLiteral("library.pin")));
    followState();
}

void SessionPinButton::setRowHovered(bool hovered)
{
    m_rowHovered = hovered;
    followState();
}

void SessionPinButton::followState()
{
    setSymbol(m_isPinned ? QStringLiteral("pin.fill") : QStringLiteral("pin"));
    const QVDynamicColor unpinned = m_style == Style::card ? QVColor::textSecondary : QVColor::textMuted;
    setColor(m_isPinned ? QVColor::text : unpinned);
    if (m_style == Style::row)
        setHighlighted(m_isPinned || m_rowHovered);
}

} // namespace qv
