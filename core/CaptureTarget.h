#pragma once

#include "EnumText.h"

#include <QString>

namespace qv {

// What a capture covers.
enum class CaptureTarget { activeWindow, fullScreen, region };

template <>
struct EnumText<CaptureTarget> {
    static constexpr std::array cases{std::pair{CaptureTarget::activeWindow, "activeWindow"},
                                      std::pair{CaptureTarget::fullScreen, "fullScreen"},
                                      std::pair{CaptureTarget::region, "region"}};
};

QString displayName(CaptureTarget target); // "target." + case name

} // namespace qv
