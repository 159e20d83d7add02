#include "QVPainting.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWidget>

namespace qv::QVPainting {

QColor mix(const QColor& from, const QColor& to, double t)
{
    if (t >= 1)
        return to;
    if (t <= 0)
        return from;
    const auto channel = [t](double a, double b) { return a + (b - a) * t; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())), float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())), float(channel(from.alphaF(), to.alphaF())));
}

QColor pressedFace(const QColor& face, const QWidget& widget)
{
    return mix(face, QVColor::text.resolve(&widget), 0.08);
}

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

void strokeRoundedRectInside(QPainter& painter, const QRectF& rect, double radius, double width, const QColor& color)
{
    const double half = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), qMax(0.0, radius - half),
                            qMax(0.0, radius - half));
    painter.restore();
}

void paintWithDisabledLook(QWidget& widget, const std::function<void(QPainter&)>& paint)
{
    QPainter screen(&widget);
    if (widget.isEnabled()) {
        paint(screen);
        return;
    }
    const double ratio = widget.devicePixelRatioF();
    QImage layer(widget.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter layerPainter(&layer);
    // As a painter on the widget starts.
    layerPainter.setFont(widget.font());
    layerPainter.setPen(widget.palette().color(widget.foregroundRole()));
    paint(layerPainter);
    layerPainter.end();
    screen.setOpacity(disabledOpacity);
    screen.drawImage(QPointF(0, 0), layer);
}

} // namespace qv::QVPainting
