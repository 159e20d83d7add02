#pragma once

#include "RecordingTimeline.h"

#include <QRectF>
#include <QUuid>

#include <optional>

namespace qv {

// Where the recording timeline's strip puts things, in points of a strip `stripWidth` wide: the
// usable width W = max(1, w − 16) starts 8 points in, and a marker is a 14 × 34 point target
// centred on 8 + W × its position. The track runs under the markers over the usable width.
namespace RecordingTimelineLayout {

inline constexpr double height = 104;
inline constexpr double stripHeight = 34;
inline constexpr double inset = 8;
inline constexpr double markerWidth = 14;

double usableWidth(double stripWidth);
double markerCentre(double stripWidth, double position);
QRectF markerRect(double stripWidth, double position);
QRectF trackRect(double stripWidth);

// The marker at a point of the strip: of overlapping markers the one drawn last, which lies on top.
std::optional<std::size_t> markerAt(const RecordingTimeline& timeline, double stripWidth, QPointF point);

// The first marker of the selected step; none without a selection or when the step has no marker.
std::optional<std::size_t> selectedMarker(const RecordingTimeline& timeline, const std::optional<QUuid>& selectedStepID);

} // namespace RecordingTimelineLayout

} // namespace qv
