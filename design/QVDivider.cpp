#include "QVDivider.h"

#include "QVLengths.h"

#include <QPainter>

namespace qv {

QVDivider::QVDivider(QVDynamicColor color, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
{
    // Widgets are whole points high: the line takes the top half point of one.
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void QVDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRectF(0, 0, width(), QVBorder::hairline), m_color.resolve(this));
}

} // namespace qv
