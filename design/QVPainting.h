#pragma once

#include "QVColor.h"

#include <QColor>
#include <QRectF>

class QPainter;
class QWidget;

// Drawing helpers shared by the design system's widgets.
namespace qv::QVPainting {

// Plain white in both looks (the accent button's label, the accent chip's text).
inline constexpr QVDynamicColor plainWhite = {0xFFFFFF, 0xFFFFFF};

// `from` moved towards `to` by `t` (0 to 1), channel by channel.
QColor mix(const QColor& from, const QColor& to, double t);

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color);
// A line of `width` along the inside of the rounded rectangle's edge.
void strokeRoundedRectInside(QPainter& painter, const QRectF& rect, double radius, double width,
                             const QColor& color);
// The keyboard-focus ring of a control drawn by the design system, when it has focus from the
// keyboard: in QVColor::action, or in `color` where the control's face is that colour.
void drawFocusRing(QPainter& painter, const QWidget& widget, const QRectF& rect, double radius,
                   const QColor& color = QColor());

} // namespace qv::QVPainting
