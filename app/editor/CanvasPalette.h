#pragma once

#include <QColor>

namespace qv::CanvasPalette {

// The canvas's colours in the program's dark look, in one place until the design system's colour
// tokens are on hand: the canvas background, the accent of selections, handles and labels, and the
// two text colours of the placeholders.
inline QColor canvas()
{
    return QColor(0x19, 0x19, 0x19);
}
inline QColor accent()
{
    return QColor(0xFF, 0x56, 0x3C);
}
inline QColor text()
{
    return QColor(0xF0, 0xF0, 0xF0);
}
inline QColor textSecondary()
{
    return QColor(0xB3, 0xB3, 0xB3);
}

} // namespace qv::CanvasPalette
