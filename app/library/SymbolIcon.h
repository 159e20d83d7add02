#pragma once

#include "QVColor.h"

#include <QIcon>
#include <QString>

#include <functional>

class QWidget;

namespace qv {

// Icons of the design system's symbols for Qt's own controls (tool buttons, line-edit actions),
// drawn in a colour token of the look in effect where they are shown.
namespace SymbolIcon {

// The symbol at `size` points in `color` as resolved for `widget`.
QIcon make(const QString& symbol, double size, QVDynamicColor color, const QWidget* widget);

// Calls `refresh` now and whenever the look in effect for `widget` changes (its palette changes),
// for as long as the widget lives.
void followLook(QWidget* widget, std::function<void()> refresh);

} // namespace SymbolIcon

} // namespace qv
