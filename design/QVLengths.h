#pragma once

// Spacing steps, corner radii, border widths and control sizes, in points (Qt's device-independent
// pixels), read by name: QVSpace::s4, QVRadius::md, QVBorder::hairline, QVControlSize::sidebarRowHeight.
namespace qv {

namespace QVSpace {
inline constexpr double s1 = 4;
inline constexpr double s2 = 8;
inline constexpr double s3 = 12;
inline constexpr double s4 = 16;
inline constexpr double s5 = 20;
inline constexpr double s6 = 24;
// There is no s7.
inline constexpr double s8 = 32;
} // namespace QVSpace

namespace QVRadius {
inline constexpr double sm = 6;
inline constexpr double md = 7;
inline constexpr double lg = 10;
inline constexpr double xl = 14;
} // namespace QVRadius

namespace QVBorder {
inline constexpr double hairline = 0.5;
inline constexpr double regular = 1;
} // namespace QVBorder

namespace QVControlSize {
inline constexpr double dialogButtonHeight = 36;
inline constexpr double dialogInputHeight = 36;
inline constexpr double menuTriggerHeight = 30;
inline constexpr double iconButtonSide = 30;
inline constexpr double sidebarRowHeight = 36;
} // namespace QVControlSize

} // namespace qv
