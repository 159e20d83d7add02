#pragma once

#include "QVAppearance.h"

#include <QColor>

#include <cstdint>
#include <variant>

class QWidget;

namespace qv {

// A colour with one opaque sRGB value for the light look and one for the dark look, written as
// 0xRRGGBB. It is resolved where it is drawn: against a widget (the look in effect for it, see
// QVTheme::appearanceOf) or against a look named by the caller.
struct QVDynamicColor {
    std::uint32_t light = 0;
    std::uint32_t dark = 0;

    QColor resolve(QVAppearance appearance) const;
    QColor resolve(const QWidget* widget) const;

    friend constexpr bool operator==(const QVDynamicColor&, const QVDynamicColor&) = default;
};

// A colour token, or one fixed colour (translucent ones too) for a face that keeps its own look
// whatever the look in effect (the capture bar, the setup wizard).
using QVAnyColor = std::variant<QVDynamicColor, QColor>;

// The colour `color` stands for where `widget` draws.
QColor resolveColor(const QVAnyColor& color, const QWidget* widget);

// The opaque colour of a 0xRRGGBB value (bits above the lowest 24 are ignored).
QColor colorFromHex(std::uint32_t rrggbb);

// The named colours of every window and panel; views read them by name (QVColor::text,
// QVColor::accent) and resolve them where they draw.
namespace QVColor {

// The colour of a pair of values: the light one in the light look, the dark one in the dark look.
constexpr QVDynamicColor dynamic(std::uint32_t light, std::uint32_t dark)
{
    return {light & 0xFFFFFFu, dark & 0xFFFFFFu};
}

inline constexpr QVDynamicColor canvas = dynamic(0xF4F3F1, 0x191919);
inline constexpr QVDynamicColor card = dynamic(0xFFFFFF, 0x242424);
inline constexpr QVDynamicColor well = dynamic(0xE4E1DD, 0x2D2D2D);
inline constexpr QVDynamicColor hover = dynamic(0xE9E6E2, 0x353535);
inline constexpr QVDynamicColor sidebarHover = dynamic(0xE7E4E0, 0x383838);
inline constexpr QVDynamicColor sidebarSelection = dynamic(0xDDDAD6, 0x424242);
inline constexpr QVDynamicColor toolTip = dynamic(0x292929, 0x303030);
inline constexpr QVDynamicColor toolTipBorder = dynamic(0x444444, 0x505050);
inline constexpr QVDynamicColor text = dynamic(0x211F1D, 0xF0F0F0);
inline constexpr QVDynamicColor textSecondary = dynamic(0x6F6862, 0xB3B3B3);
inline constexpr QVDynamicColor textMuted = dynamic(0x8A8580, 0x7A7A7A);
inline constexpr QVDynamicColor border = dynamic(0xDDDAD6, 0x343434);
inline constexpr QVDynamicColor borderStrong = dynamic(0xC8C4BF, 0x484848);
inline constexpr QVDynamicColor ink = dynamic(0x2C2A28, 0xF0EEEC);
inline constexpr QVDynamicColor onInk = dynamic(0xFFFFFF, 0x1A1A1A);
inline constexpr QVDynamicColor inkPressed = dynamic(0x000000, 0xD6D3CF);
inline constexpr QVDynamicColor action = dynamic(0x1677E8, 0x3B93F7);
inline constexpr QVDynamicColor actionPressed = dynamic(0x0E65CA, 0x2682E8);
// Fixed white in both looks.
inline constexpr QVDynamicColor onAction = {0xFFFFFF, 0xFFFFFF};
inline constexpr QVDynamicColor accent = dynamic(0xEC3013, 0xFF563C);
inline constexpr QVDynamicColor accentPressed = dynamic(0xDD2B0F, 0xFF9783);
inline constexpr QVDynamicColor accentSoft = dynamic(0xFFE0D9, 0x2A1512);
inline constexpr QVDynamicColor accentText = dynamic(0xAE1800, 0xFF9783);

} // namespace QVColor

} // namespace qv
