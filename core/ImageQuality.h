#pragma once

#include "EnumText.h"

#include <QString>

namespace qv {

// How large the document writers load each screenshot.
enum class ImageQuality { standard, high };

template <>
struct EnumText<ImageQuality> {
    static constexpr std::array cases{std::pair{ImageQuality::standard, "standard"},
                                      std::pair{ImageQuality::high, "high"}};
};

QString displayName(ImageQuality quality); // "quality." + case name
QString summary(ImageQuality quality);     // "quality." + case name + ".summary"
double maxPixel(ImageQuality quality);     // longest side of a loaded screenshot, in pixels

} // namespace qv
