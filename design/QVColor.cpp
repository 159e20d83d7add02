#include "QVColor.h"

#include "QVTheme.h"

namespace qv {

QColor colorFromHex(std::uint32_t rrggbb)
{
    return QColor::fromRgb(int((rrggbb >> 16) & 0xFF), int((rrggbb >> 8) & 0xFF), int(rrggbb & 0xFF));
}

QColor QVDynamicColor::resolve(QVAppearance appearance) const
{
    return colorFromHex(appearance == QVAppearance::dark ? dark : light);
}

QColor QVDynamicColor::resolve(const QWidget* widget) const
{
    return resolve(QVTheme::appearanceOf(widget));
}

QColor resolveColor(const QVAnyColor& color, const QWidget* widget)
{
    if (const auto* fixed = std::get_if<QColor>(&color))
        return *fixed;
    return std::get<QVDynamicColor>(color).resolve(widget);
}

} // namespace qv
