#include "PlainSymbolButton.h"

#include "QVPainting.h"
#include "QVSymbol.h"

#include <QPainter>

namespace qv {

PlainSymbolButton::PlainSymbolButton(const QString& symbol, double symbolSize, QVDynamicColor color, QSize frame,
                                     const QString& label, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_symbolSize(symbolSize)
    , m_color(color)
    , m_frame(frame)
{
    setFixedSize(frame);
    setToolTip(label);
    setAccessibleName(label);
    setFocusPolicy(Qt::TabFocus);
}

void PlainSymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.35);
    else if (isDown())
        painter.setOpacity(0.6);
    QVSymbol::paint(painter, QRectF(rect()), m_symbol, m_symbolSize, m_color.resolve(this));
    if (hasFocus())
        QVPainting::drawFocusRing(painter, *this, QRectF(rect()), 6);
}

} // namespace qv
