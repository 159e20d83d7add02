#include "QVChip.h"

#include "QVFont.h"
#include "QVPainting.h"
#include "QVSymbol.h"

#include <QPainter>

namespace qv {
namespace {

constexpr double horizontalPadding = 6;
constexpr double verticalPadding = 2.5;
constexpr double spacing = 4;
constexpr double radius = 4;
constexpr double symbolSize = 9;

} // namespace

QVChip::Colors QVChip::colorsOf(Tone tone)
{
    switch (tone) {
    case Tone::ink:
        return {QVColor::onInk, QVColor::ink};
    case Tone::accent:
        return {QVPainting::plainWhite, QVColor::accent};
    case Tone::neutral:
        break;
    }
    return {QVColor::textSecondary, QVColor::hover};
}

QVChip::QVChip(const QString& text, std::optional<QString> systemImage, Tone tone, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_systemImage(std::move(systemImage))
    , m_tone(tone)
{
    setFont(QVFont::badge());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

QSize QVChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = 2 * horizontalPadding + metrics.horizontalAdvance(m_text);
    if (m_systemImage)
        width += QVSymbol::boxSide(symbolSize) + spacing;
    const double content = qMax(metrics.height(), m_systemImage ? QVSymbol::boxSide(symbolSize) : 0.0);
    return QSize(qCeil(width), qCeil(content + 2 * verticalPadding));
}

void QVChip::paintEvent(QPaintEvent*)
{
    const Colors colors = colorsOf(m_tone);
    const QColor foreground = colors.foreground.resolve(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    QVPainting::fillRoundedRect(painter, bounds, radius, colors.background.resolve(this));
    double left = horizontalPadding;
    if (m_systemImage) {
        const double side = QVSymbol::boxSide(symbolSize);
        QVSymbol::paint(painter, QRectF(left, 0, side, bounds.height()), *m_systemImage, symbolSize, foreground);
        left += side + spacing;
    }
    painter.setPen(foreground);
    painter.drawText(QRectF(left, 0, bounds.width() - left - horizontalPadding, bounds.height()),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}

} // namespace qv
