#include "SettingsWindowShape.h"

#include "common/WindowTransparency.h"

#include <QPainter>
#include <QWidget>

namespace qv::SettingsWindowShape {

double cornerRadius(const QWidget& widget)
{
    return WindowTransparency::cornerRadius(widget, roundedCornerRadius);
}

QPainterPath shapeFor(const QWidget& widget)
{
    const QWidget& window = *widget.window();
    const double radius = cornerRadius(widget);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(window.rect()), radius, radius);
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
