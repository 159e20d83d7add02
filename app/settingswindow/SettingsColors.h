#pragma once

#include "QVColor.h"

// The two signal colours of the settings window that the design system has no token for: the
// platform's green of success and orange of warnings, each with a lighter value for the dark look.
namespace qv::SettingsColors {

inline constexpr QVDynamicColor green = QVColor::dynamic(0x2E9E44, 0x3DC45A);
inline constexpr QVDynamicColor orange = QVColor::dynamic(0xD97706, 0xF59E0B);

} // namespace qv::SettingsColors
