#include "SurfacePlacement.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// A whole scale: toolkits on X11 draw at 1, 2 or 3 times.
double wholeScale(const QRectF& area, const QRectF& reported)
{
    if (!(reported.width() > 0))
        return 1;
    return std::max(1.0, std::round(area.width() / reported.width()));
}

} // namespace

QRectF SurfacePlacement::toScreen(const QRectF& reported) const
{
    return QRectF(origin + reported.topLeft() * scale, reported.size() * scale);
}

QPointF SurfacePlacement::toReported(QPointF screen) const
{
    return (screen - origin) / scale;
}

SurfacePlacement SurfacePlacement::ofWindow(const QRectF& area, const QRectF& reported)
{
    const double scale = wholeScale(area, reported);
    const QPointF border((area.width() - reported.width() * scale) / 2, (area.height() - reported.height() * scale) / 2);
    return {area.topLeft() + border - reported.topLeft() * scale, scale};
}

SurfacePlacement SurfacePlacement::ofPopup(const QRectF& surface, const QRectF& reported, double scale)
{
    return {surface.topLeft() - reported.topLeft() * scale, scale};
}

double SurfacePlacement::misfit(const QRectF& area, const QRectF& reported)
{
    const double scale = wholeScale(area, reported);
    return std::abs(area.width() - reported.width() * scale) + std::abs(area.height() - reported.height() * scale);
}

bool SurfacePlacement::fitsPopup(const QRectF& area, const QRectF& reported, double scale)
{
    // Sizes are whole pixels on either side; a scaled size may round one pixel apart.
    constexpr double slack = 1.5;
    return std::abs(area.width() - reported.width() * scale) <= slack
           && std::abs(area.height() - reported.height() * scale) <= slack;
}

} // namespace qv
