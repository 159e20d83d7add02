#include "RectMath.h"

#include <algorithm>
#include <cmath>

namespace qv::RectMath {

QRectF spanned(QPointF a, QPointF b)
{
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

std::optional<QRectF> intersection(const QRectF& a, const QRectF& b)
{
    const QRectF r = a.normalized();
    const QRectF s = b.normalized();
    const double left = std::max(r.left(), s.left());
    const double top = std::max(r.top(), s.top());
    const double right = std::min(r.right(), s.right());
    const double bottom = std::min(r.bottom(), s.bottom());
    if (left > right || top > bottom)
        return std::nullopt;
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF united(const QRectF& a, const QRectF& b)
{
    const QRectF r = a.normalized();
    const QRectF s = b.normalized();
    return QRectF(QPointF(std::min(r.left(), s.left()), std::min(r.top(), s.top())),
                  QPointF(std::max(r.right(), s.right()), std::max(r.bottom(), s.bottom())));
}

QRectF integral(const QRectF& rect)
{
    const QRectF r = rect.normalized();
    return QRectF(QPointF(std::floor(r.left()), std::floor(r.top())),
                  QPointF(std::ceil(r.right()), std::ceil(r.bottom())));
}

bool isFinite(const QRectF& rect)
{
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width())
        && std::isfinite(rect.height());
}

} // namespace qv::RectMath
