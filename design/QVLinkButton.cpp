#include "QVLinkButton.h"

#include "QVColor.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVPlainText.h"

#include <QPainter>

#include <cmath>

namespace qv {

namespace {

// Room around the text for the focus mark, which lies inside the button.
constexpr double horizontalPadding = 4;
constexpr double verticalPadding = 2;
constexpr double markRadius = 4;

} // namespace

QVLinkButton::QVLinkButton(const QString& text, Tone tone, QWidget* parent)
    : QVAbstractButton(parent)
    , m_tone(tone)
{
    QVPlainText::setButtonTitle(*this, text);
    setFont(QVFont::meta());
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize QVLinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    return QSize(int(std::ceil(metrics.horizontalAdvance(text()) + 2 * horizontalPadding)),
                 int(std::ceil(metrics.height() + 2 * verticalPadding)));
}

void QVLinkButton::paintControl(QPainter& painter, const QVControlState& state)
{
    QColor ink = m_tone == Tone::link ? QVColor::action.resolve(this)
                                      : (state.hovered ? QVColor::text : QVColor::textSecondary).resolve(this);
    if (state.pressed)
        ink.setAlphaF(0.6f);
    QFont shown = font();
    shown.setUnderline(m_tone == Tone::link && state.hovered);
    painter.setFont(shown);
    painter.setPen(ink);
    painter.drawText(QRectF(rect()), Qt::AlignCenter | Qt::TextSingleLine,
                     QFontMetricsF(shown).elidedText(text(), Qt::ElideRight, width()));
    QVFocusMark::paint(painter, *this, QRectF(rect()), markRadius);
}

} // namespace qv
