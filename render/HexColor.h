#pragma once

#include <QColor>

#include <cstdint>

namespace qv {

// An opaque colour from its 0xRRGGBB form.
inline QColor hexColor(std::uint32_t hex)
{
    return QColor(int((hex >> 16) & 0xFF), int((hex >> 8) & 0xFF), int(hex & 0xFF));
}

} // namespace qv
