#include "QVPainting.h"

#include <QPainter>
#include <QPainterPath>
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

void drawFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, double radius, const QColor& color)
{
    if (!widget.hasFocus() || !widget.window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    strokeRoundedRectInside(painter, rect, radius, 2, color.isValid() ? color : QVColor::action.resolve(&widget));
}

} // namespace qv::QVPainting
