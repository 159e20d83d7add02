#pragma once

#include "CaptureStep.h"

#include <QString>
#include <QUuid>

#include <cstddef>
#include <optional>
#include <vector>

namespace qv {

// A step placed on the bar of a session's recording.
struct RecordingTimelineMarker {
    QUuid stepID{};
    QString title{};          // the step's title when the timeline was built
    double recordingTime = 0; // seconds
    double position = 0;      // recordingTime / duration, within 0...1
    int ordinal = 0;          // the step's number in the session's numbering
    bool isSkipped = false;

    bool operator==(const RecordingTimelineMarker& other) const; // titles under canonical equivalence
};

// The steps of a movie-backed session as markers on a bar of the movie's length. Only timed steps
// get a marker: captured steps whose recording time is finite and not negative.
struct RecordingTimeline {
    double duration = 0; // seconds, above 0
    std::vector<RecordingTimelineMarker> markers{}; // by time, ties in step-list order

    // The duration is the session's when it is finite and positive, else the latest step time (at
    // least 1 s); none when neither gives a length. Steps after the end get no marker.
    static std::optional<RecordingTimeline> create(std::optional<double> duration,
                                                   const std::vector<CaptureStep>& steps);

    // The marker a playback time belongs to: the latest at or before it, skipped markers only when
    // all are skipped; the first one when the time lies before them all. None for a time that is
    // negative or not finite, or when there are no markers.
    std::optional<RecordingTimelineMarker> marker(double time) const;

    bool operator==(const RecordingTimeline&) const = default;
};

// Where a step made from a frame of the recording goes into the step list.
namespace RecordingEditPlan {

// Right after the latest timed step at or before the time (the later in the list on equal times),
// else at the start; at the end for a time that is negative or not finite.
std::size_t insertionIndex(double time, const std::vector<CaptureStep>& steps);

// Right after the selected step when the time splits it: more than 0.05 s after the step's own
// time and more than 0.05 s before the next later captured step's. None otherwise, and for a
// selected step that is a text block or has no time.
std::optional<std::size_t> splitInsertionIndex(const QUuid& selectedStepID, double time,
                                               const std::vector<CaptureStep>& steps);

} // namespace RecordingEditPlan

} // namespace qv
