#include "ScreenSource.h"

#include <cmath>

namespace qv {

QRect screenPixels(const QRectF& points, double scale)
{
    return QRect(int(std::floor(points.x() * scale)), int(std::floor(points.y() * scale)),
                 std::max(1, int(points.width() * scale)), std::max(1, int(points.height() * scale)));
}

} // namespace qv
