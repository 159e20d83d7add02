#include "QVDivider.h"

#include "QVLengths.h"

#include <QPainter>

namespace qv {

QVDivider::QVDivider(QVDynamicColor color, QWidget* parent)
    : QVDivider(color, Qt::Horizontal, parent)
{
}

QVDivider::QVDivider(QVDynamicColor color, Qt::Orientation orientation, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_orientation(orientation)
{
    // Widgets are whole points thick: the line takes the first half point of one.
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

void QVDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF line = m_orientation == Qt::Horizontal ? QRectF(0, 0, width(), QVBorder::hairline)
                                                        : QRectF(0, 0, QVBorder::hairline, height());
    painter.fillRect(line, m_color.resolve(this));
}

} // namespace qv
