#include "CaptureOptions.h"

#include "AppSettings.h"

#include <QGuiApplication>
#include <QScreen>

namespace qv {

namespace {

double area(const QRectF& rect)
{
    return rect.isEmpty() ? 0 : rect.width() * rect.height();
}

} // namespace

CaptureOptions CaptureOptions::fromSettings(const AppSettings& settings)
{
    CaptureOptions options;
    options.target = settings.defaultTarget();
    if (const std::optional<QRectF> region = settings.defaultRegion())
        options.region = onScreenRegion(*region);
    options.highlightClicks = settings.highlightClicks();
    options.mergeKeystrokes = settings.mergeKeystrokes();
    return options;
}

std::optional<QRectF> CaptureOptions::onScreenRegion(const QRectF& region)
{
    QList<QRectF> screens;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        for (const QScreen* screen : QGuiApplication::screens())
            screens.append(captureFrame(*screen));
    }
    return onScreenRegion(region, screens);
}

QRectF CaptureOptions::captureFrame(const QScreen& screen)
{
    const QRectF points(screen.geometry());
    return QRectF(points.topLeft(), points.size() * screen.devicePixelRatio());
}

std::optional<QRectF> CaptureOptions::onScreenRegion(const QRectF& region, const QList<QRectF>& screens)
{
    const double whole = area(region);
    if (whole <= 0)
        return std::nullopt;
    for (const QRectF& screen : screens) {
        // Disjoint rectangles intersect in an empty rectangle, whose area counts as none.
        if (area(region.intersected(screen)) * 2 >= whole)
            return region;
    }
    return std::nullopt;
}

} // namespace qv
