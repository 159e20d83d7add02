#include "QVDisclosure.h"

#include "QVSymbol.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace qv::QVDisclosure {

void paint(QPainter& painter, const QRectF& line, bool open, const QString& symbol, const QString& text,
           const QColor& chevron, const QColor& ink)
{
    const double chevronSide = QVSymbol::boxSide(10);
    const QRectF chevronBox(line.left(), line.center().y() - chevronSide / 2, chevronSide, chevronSide);
    QVSymbol::paint(painter, chevronBox, open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 10,
                    chevron);
    const double symbolSide = QVSymbol::boxSide(11);
    const QRectF symbolBox(chevronBox.right() + 6, line.center().y() - symbolSide / 2, symbolSide, symbolSide);
    QVSymbol::paint(painter, symbolBox, symbol, 11, ink);
    painter.setPen(ink);
    const QRectF textBox(symbolBox.right() + 4, line.top(), std::max(0.0, line.right() - symbolBox.right() - 4),
                         line.height());
    painter.drawText(textBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     QFontMetricsF(painter.font()).elidedText(text, Qt::ElideRight, textBox.width()));
}

} // namespace qv::QVDisclosure
