#include "QVElidingLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

namespace qv {

QVElidingLabel::QVElidingLabel(const QString& text, const QFont& font, QVDynamicColor color, Qt::TextElideMode mode,
                           QWidget* parent)
    : QVLabel(QString(), font, color, parent)
    , m_mode(mode)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFullText(text);
}

void QVElidingLabel::setFullText(const QString& text)
{
    if (text == m_fullText && !text.isEmpty())
        return;
    m_fullText = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize QVElidingLabel::minimumSizeHint() const
{
    return QSize(0, fontMetrics().height());
}

QSize QVElidingLabel::sizeHint() const
{
    // Rounded up: eliding measures the text exactly, so a width rounded down would cut every text
    // laid out at its own size hint.
    return QSize(qCeil(QFontMetricsF(font()).horizontalAdvance(m_fullText)), fontMetrics().height());
}

void QVElidingLabel::paintEvent(QPaintEvent*)
{
    setColor(color()); // follows the look in effect, as every label of the windows does
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QString shown = fontMetrics().elidedText(m_fullText, m_mode, width());
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

} // namespace qv
