#include "SettingsWindowShape.h"

#include <QPainter>
#include <QWidget>

namespace qv::SettingsWindowShape {

QPainterPath shapeFor(const QWidget& widget)
{
    const QWidget& window = *widget.window();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(window.rect()), cornerRadius, cornerRadius);
    return shape.translated(-QPointF(widget.mapTo(&window, QPoint(0, 0))));
}

void fillInside(QPainter& painter, const QWidget& widget, QVDynamicColor color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath area;
    area.addRect(QRectF(widget.rect()));
    painter.fillPath(area.intersected(shapeFor(widget)), color.resolve(&widget));
    painter.restore();
}

} // namespace qv::SettingsWindowShape
