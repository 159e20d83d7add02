#pragma once

#include "QVColor.h"

#include <QPainterPath>

class QPainter;
class QWidget;

namespace qv {

// The settings window has no frame of the window manager's: it is a transparent window that draws
// its own rounded shape where the desktop shows transparent windows, else an opaque one with square
// corners (rounded corners would show black). Its parts that fill their background (the sidebar,
// the action bar) fill only what lies inside that shape.
namespace SettingsWindowShape {

inline constexpr double roundedCornerRadius = 14;

// The corner radius of the window that holds `widget`: rounded only while the window is transparent.
double cornerRadius(const QWidget& widget);

// The window's shape in the coordinates of `widget`, a widget inside the window.
QPainterPath shapeFor(const QWidget& widget);

// Fills `widget`'s rectangle with `color`, cut to the window's shape.
void fillInside(QPainter& painter, const QWidget& widget, QVDynamicColor color);

} // namespace SettingsWindowShape

} // namespace qv
