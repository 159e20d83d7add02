#include "SymbolButton.h"

#include "QVSymbol.h"

#include <QPainter>
#include <QtMath>

namespace qv {

SymbolButton::SymbolButton(const QString& symbol, double size, QVDynamicColor color, const QString& accessibleName,
                           QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_color(color)
{
    setAccessibleName(accessibleName);
    setToolTip(accessibleName);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SymbolButton::sizeHint() const
{
    const int side = qCeil(QVSymbol::boxSide(m_size));
    return QSize(side, side);
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (isDown())
        painter.setOpacity(0.6);
    QVSymbol::paint(painter, QRectF(rect()), m_symbol, m_size, m_color.resolve(this));
}

} // namespace qv
