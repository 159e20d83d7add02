#include "CanvasGeometry.h"

#include <algorithm>

namespace qv {

namespace {

// Sizes of one pixel or less count as one, so that nothing divides by zero.
double atLeastOne(double value)
{
    return value <= 1 ? 1 : value;
}

} // namespace

CanvasGeometry::CanvasGeometry(QSizeF viewSize, QSizeF imagePixelSize, QRectF cropRect, double inset,
                               double pointsPerPixel)
{
    const bool emptyCrop = !(cropRect.width() > 0) || !(cropRect.height() > 0);
    m_cropRect = emptyCrop ? QRectF(QPointF(0, 0), imagePixelSize) : cropRect;
    const double availableWidth = atLeastOne(viewSize.width() - 2 * inset);
    const double availableHeight = atLeastOne(viewSize.height() - 2 * inset);
    double scale = std::min(availableWidth / atLeastOne(imagePixelSize.width()),
                            availableHeight / atLeastOne(imagePixelSize.height()));
    // The composed picture may have fewer pixels than the screenshot part it shows.
    if (pointsPerPixel > 0 && imagePixelSize.width() > 0)
        scale = std::min(scale, pointsPerPixel * m_cropRect.width() / imagePixelSize.width());
    const QSizeF size(scale * imagePixelSize.width(), scale * imagePixelSize.height());
    m_imageRect = QRectF(QPointF((viewSize.width() - size.width()) / 2, (viewSize.height() - size.height()) / 2), size);
}

double CanvasGeometry::pixelsPerPoint() const
{
    return m_imageRect.width() > 0 ? m_cropRect.width() / m_imageRect.width() : 1;
}

QPointF CanvasGeometry::viewPoint(QPointF imagePoint) const
{
    const double k = pixelsPerPoint();
    if (m_imageRect.width() > 0 && !(k > 0))
        return {0, 0};
    return {m_imageRect.x() + (imagePoint.x() - m_cropRect.x()) / k,
            m_imageRect.y() + (imagePoint.y() - m_cropRect.y()) / k};
}

QPointF CanvasGeometry::imagePoint(QPointF viewPoint) const
{
    const double k = pixelsPerPoint();
    return {m_cropRect.x() + k * (viewPoint.x() - m_imageRect.x()), m_cropRect.y() + k * (viewPoint.y() - m_imageRect.y())};
}

QRectF CanvasGeometry::viewRect(const QRectF& imageRect) const
{
    const double k = pixelsPerPoint();
    if (m_imageRect.width() > 0 && !(k > 0))
        return {};
    return {viewPoint(imageRect.topLeft()), QSizeF(imageRect.width() / k, imageRect.height() / k)};
}

} // namespace qv
