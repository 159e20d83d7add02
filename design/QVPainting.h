#pragma once

#include "QVColor.h"

#include <QColor>
#include <QRectF>

#include <functional>

class QPainter;
class QWidget;

// Drawing helpers shared by the design system's widgets.
namespace qv::QVPainting {

// How much of a disabled control shows: every control of the windows dims to this when disabled.
inline constexpr double disabledOpacity = 0.48;

// Plain white in both looks (the accent button's label, the accent chip's text).
inline constexpr QVDynamicColor plainWhite = {0xFFFFFF, 0xFFFFFF};

// `from` moved towards `to` by `t` (0 to 1), channel by channel.
QColor mix(const QColor& from, const QColor& to, double t);

// The face of a control while it is held down: its face moved a little towards the text colour,
// the one pressed look of every button, row and segment.
QColor pressedFace(const QColor& face, const QWidget& widget);

void fillRoundedRect(QPainter& painter, const QRectF& rect, double radius, const QColor& color);
// A line of `width` along the inside of the rounded rectangle's edge.
void strokeRoundedRectInside(QPainter& painter, const QRectF& rect, double radius, double width,
                             const QColor& color);
// Paints `widget` (from its paintEvent) through `paint`: as it is while enabled, else as one
// picture at disabledOpacity, so that its parts do not show through each other.
void paintWithDisabledLook(QWidget& widget, const std::function<void(QPainter&)>& paint);

} // namespace qv::QVPainting
