#pragma once

#include "EnumText.h"

namespace qv {

// The platform a session was captured on.
enum class CapturePlatform { macOS, windows, unknown };

template <>
struct EnumText<CapturePlatform> {
    static constexpr std::array cases{std::pair{CapturePlatform::macOS, "macOS"},
                                      std::pair{CapturePlatform::windows, "windows"},
                                      std::pair{CapturePlatform::unknown, "unknown"}};
};

// What new sessions record. The manifest format knows only the cases above; sessions made here
// carry "macOS", the desktop case every reader of the format expects from us.
constexpr CapturePlatform currentCapturePlatform()
{
    return CapturePlatform::macOS;
}

} // namespace qv
