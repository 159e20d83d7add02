#include "RecordingTimelineLayout.h"

#include <algorithm>

namespace qv::RecordingTimelineLayout {

double usableWidth(double stripWidth)
{
    return std::max(1.0, stripWidth - 2 * inset);
}

double markerCentre(double stripWidth, double position)
{
    return inset + usableWidth(stripWidth) * position;
}

QRectF markerRect(double stripWidth, double position)
{
    return QRectF(markerCentre(stripWidth, position) - markerWidth / 2, 0, markerWidth, stripHeight);
}

QRectF trackRect(double stripWidth)
{
    constexpr double trackHeight = 3;
    return QRectF(inset, (stripHeight - trackHeight) / 2, usableWidth(stripWidth), trackHeight);
}

std::optional<std::size_t> markerAt(const RecordingTimeline& timeline, double stripWidth, QPointF point)
{
    for (std::size_t i = timeline.markers.size(); i-- > 0;) {
        if (markerRect(stripWidth, timeline.markers[i].position).contains(point))
            return i;
    }
    return std::nullopt;
}

std::optional<std::size_t> selectedMarker(const RecordingTimeline& timeline, const std::optional<QUuid>& selectedStepID)
{
    if (!selectedStepID)
        return std::nullopt;
    for (std::size_t i = 0; i < timeline.markers.size(); ++i) {
        if (timeline.markers[i].stepID == *selectedStepID)
            return i;
    }
    return std::nullopt;
}

} // namespace qv::RecordingTimelineLayout
