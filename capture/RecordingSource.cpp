#include "RecordingSource.h"

#include "RecordingError.h"

#include <algorithm>
#include <cmath>

namespace qv::RecordingSizing {

namespace {

double overlapArea(const QRectF& a, const QRectF& b)
{
    const QRectF overlap = a.intersected(b);
    return overlap.isEmpty() ? 0 : overlap.width() * overlap.height();
}

bool isLargeEnough(const WindowInfo& window)
{
    return window.frame.width() > 64 && window.frame.height() > 64;
}

// The part of a region on a display; none unless they overlap with a positive width and height.
std::optional<QRectF> regionOnDisplay(const QRectF& region, const DisplayInfo& display)
{
    const QRectF overlap = region.intersected(display.frame);
    if (overlap.isEmpty() || !(overlap.width() > 0) || !(overlap.height() > 0))
        return std::nullopt;
    return overlap;
}

const DisplayInfo* pointerDisplay(const ShareableContent& content)
{
    if (const DisplayInfo* display = displayContaining(content.pointer.value_or(QPointF(0, 0)), content.displays))
        return display;
    return content.mainDisplayID ? displayWithID(*content.mainDisplayID, content.displays) : nullptr;
}

} // namespace

std::optional<WindowInfo> frontmostWindow(const ShareableContent& content)
{
    for (const WindowInfo& window : content.windows) {
        const bool ofFrontmost = content.frontmostProcessID ? window.processID == *content.frontmostProcessID
                                                            : window.processID == 0;
        if (window.isOnScreen && ofFrontmost && isLargeEnough(window))
            return window;
    }
    for (const WindowInfo& window : content.windows) {
        if (window.isOnScreen && window.processID != content.ownProcessID && isLargeEnough(window))
            return window;
    }
    return std::nullopt;
}

std::optional<std::size_t> mostOverlapping(const QRectF& rect, const std::vector<DisplayInfo>& displays)
{
    if (displays.empty())
        return std::nullopt;
    std::size_t best = 0;
    double bestArea = overlapArea(rect, displays.front().frame);
    for (std::size_t i = 1; i < displays.size(); ++i) {
        const double area = overlapArea(rect, displays[i].frame);
        if (area > bestArea) {
            best = i;
            bestArea = area;
        }
    }
    return best;
}

RecordingSource source(CaptureTarget target, const std::optional<quint32>& selectedWindowID,
                       const std::optional<QRectF>& region, const ShareableContent& content)
{
    if (target == CaptureTarget::activeWindow) {
        std::optional<WindowInfo> window;
        if (selectedWindowID) {
            for (const WindowInfo& candidate : content.windows) {
                if (candidate.id == *selectedWindowID && candidate.isOnScreen) {
                    window = candidate;
                    break;
                }
            }
        }
        if (!window)
            window = frontmostWindow(content);
        if (!window)
            throw RecordingError::noWindow();
        RecordingSource result{window->id, 0, window->frame, fallbackScale, std::nullopt};
        if (const DisplayInfo* display = displayContaining(window->frame.center(), content.displays)) {
            result.displayID = display->id;
            result.scale = display->scaleFactor;
        }
        return result;
    }
    if (target == CaptureTarget::region && region) {
        const auto index = mostOverlapping(*region, content.displays);
        if (!index)
            throw RecordingError::noDisplay();
        const DisplayInfo& display = content.displays[*index];
        const auto overlap = regionOnDisplay(*region, display);
        if (!overlap)
            throw RecordingError::noDisplay();
        return RecordingSource{std::nullopt, display.id, *overlap, display.scaleFactor,
                               overlap->translated(-display.frame.topLeft())};
    }
    const DisplayInfo* display = pointerDisplay(content);
    if (!display)
        throw RecordingError::noDisplay();
    return RecordingSource{std::nullopt, display->id, display->frame, display->scaleFactor, std::nullopt};
}

QSize outputDimensions(const QSizeF& points, double scale)
{
    const double width = std::max(2.0, points.width() * scale);
    const double height = std::max(2.0, points.height() * scale);
    const double factor = std::min(1.0, maximumSide / std::max(width, height));
    // An extremely thin source would otherwise lose its shorter side altogether.
    const int evenWidth = std::max(2, 2 * int(std::trunc(width * factor / 2)));
    const int evenHeight = std::max(2, 2 * int(std::trunc(height * factor / 2)));
    return QSize(evenWidth, evenHeight);
}

std::int64_t bitRate(const QSize& dimensions)
{
    const std::int64_t pixels = std::int64_t(dimensions.width()) * std::int64_t(dimensions.height());
    return std::clamp<std::int64_t>(pixels * 30 / 7, minimumBitRate, maximumBitRate);
}

std::int64_t estimatedBitRate(CaptureTarget target, const std::optional<QRectF>& selectedWindowFrame,
                              const std::optional<QRectF>& region, const std::vector<DisplayInfo>& displays,
                              const std::optional<QPointF>& pointer, const std::optional<quint32>& mainDisplayID)
{
    if (displays.empty())
        return maximumBitRate;
    const DisplayInfo* display = nullptr;
    QSizeF size;
    switch (target) {
    case CaptureTarget::activeWindow: {
        if (!selectedWindowFrame)
            return maximumBitRate;
        display = &displays[*mostOverlapping(*selectedWindowFrame, displays)];
        size = selectedWindowFrame->size();
        break;
    }
    case CaptureTarget::fullScreen: {
        if (pointer)
            display = displayContaining(*pointer, displays);
        if (!display && mainDisplayID)
            display = displayWithID(*mainDisplayID, displays);
        if (!display)
            display = &displays.front();
        size = display->frame.size();
        break;
    }
    case CaptureTarget::region: {
        if (!region)
            return maximumBitRate;
        display = &displays[*mostOverlapping(*region, displays)];
        const auto overlap = regionOnDisplay(*region, *display);
        if (!overlap)
            return maximumBitRate;
        size = overlap->size();
        break;
    }
    }
    return bitRate(outputDimensions(size, display->scaleFactor));
}

} // namespace qv::RecordingSizing
