#include "ScreenSource.h"

#include <algorithm>
#include <cmath>

namespace qv {

const DisplayInfo* displayContaining(QPointF point, const std::vector<DisplayInfo>& displays)
{
    const auto found = std::find_if(displays.begin(), displays.end(),
                                    [&](const DisplayInfo& display) { return display.contains(point); });
    return found != displays.end() ? &*found : nullptr;
}

const DisplayInfo* displayWithID(quint32 id, const std::vector<DisplayInfo>& displays)
{
    const auto found =
        std::find_if(displays.begin(), displays.end(), [&](const DisplayInfo& display) { return display.id == id; });
    return found != displays.end() ? &*found : nullptr;
}

QRect screenPixels(const QRectF& points, double scale)
{
    return QRect(int(std::floor(points.x() * scale)), int(std::floor(points.y() * scale)),
                 std::max(1, int(points.width() * scale)), std::max(1, int(points.height() * scale)));
}

} // namespace qv
