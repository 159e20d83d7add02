#include "RecordingTimeline.h"

#include "StepList.h"
#include "UnicodeText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

namespace {

struct TimedStep {
    std::size_t index;
    double time;
};

std::optional<double> finiteTime(const CaptureStep& step)
{
    if (!isCaptured(step.kind) || !step.recordingTime || !std::isfinite(*step.recordingTime))
        return std::nullopt;
    return *step.recordingTime;
}

// Captured steps with a finite, non-negative time, in list order.
std::vector<TimedStep> timedSteps(const std::vector<CaptureStep>& steps)
{
    std::vector<TimedStep> timed;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const auto time = finiteTime(steps[i]);
        if (time && *time >= 0)
            timed.push_back({i, *time});
    }
    return timed;
}

bool isUsableTime(double time)
{
    return std::isfinite(time) && time >= 0;
}

} // namespace

bool RecordingTimelineMarker::operator==(const RecordingTimelineMarker& other) const
{
    return stepID == other.stepID && UnicodeText::canonicallyEqual(title, other.title)
        && recordingTime == other.recordingTime && position == other.position && ordinal == other.ordinal
        && isSkipped == other.isSkipped;
}

std::optional<RecordingTimeline> RecordingTimeline::create(std::optional<double> duration,
                                                           const std::vector<CaptureStep>& steps)
{
    std::vector<TimedStep> timed = timedSteps(steps);

    double length = 0;
    if (duration && std::isfinite(*duration) && *duration > 0) {
        length = *duration;
    } else if (!timed.empty()) {
        const auto latest = std::max_element(timed.begin(), timed.end(),
                                             [](const TimedStep& a, const TimedStep& b) { return a.time < b.time; });
        length = std::max(1.0, latest->time);
    } else {
        return std::nullopt;
    }

    std::erase_if(timed, [&](const TimedStep& step) { return step.time > length; });
    // The list is in step order, so a stable sort keeps list order on equal times.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const TimedStep& a, const TimedStep& b) { return a.time < b.time; });

    const QHash<QUuid, int> numbers = stepNumbering(steps);
    RecordingTimeline timeline{.duration = length};
    timeline.markers.reserve(timed.size());
    for (const TimedStep& entry : timed) {
        const CaptureStep& step = steps[entry.index];
        const double quotient = entry.time / length;
        timeline.markers.push_back({
            .stepID = step.id,
            .title = step.title,
            .recordingTime = entry.time,
            .position = quotient > 0 ? std::min(quotient, 1.0) : 0,
            .ordinal = numbers.value(step.id),
            .isSkipped = step.isSkipped,
        });
    }
    return timeline;
}

std::optional<RecordingTimelineMarker> RecordingTimeline::marker(double time) const
{
    if (!isUsableTime(time) || markers.empty())
        return std::nullopt;

    std::vector<const RecordingTimelineMarker*> pool;
    for (const RecordingTimelineMarker& candidate : markers) {
        if (!candidate.isSkipped)
            pool.push_back(&candidate);
    }
    if (pool.empty()) {
        for (const RecordingTimelineMarker& candidate : markers)
            pool.push_back(&candidate);
    }

    const auto latest = std::find_if(pool.rbegin(), pool.rend(), [&](const RecordingTimelineMarker* candidate) {
        return candidate->recordingTime <= time;
    });
    return latest != pool.rend() ? **latest : *pool.front();
}

namespace RecordingEditPlan {

std::size_t insertionIndex(double time, const std::vector<CaptureStep>& steps)
{
    if (!isUsableTime(time))
        return steps.size();
    std::optional<TimedStep> anchor;
    for (const TimedStep& step : timedSteps(steps)) {
        // Later list positions win ties: the list is walked in order.
        if (step.time <= time && (!anchor || step.time >= anchor->time))
            anchor = step;
    }
    return anchor ? anchor->index + 1 : 0;
}

std::optional<std::size_t> splitInsertionIndex(const QUuid& selectedStepID, double time,
                                               const std::vector<CaptureStep>& steps)
{
    static constexpr double margin = 0.05;
    if (!std::isfinite(time))
        return std::nullopt;
    const auto selected = std::find_if(steps.begin(), steps.end(),
                                       [&](const CaptureStep& step) { return step.id == selectedStepID; });
    if (selected == steps.end())
        return std::nullopt;
    const auto selectedTime = finiteTime(*selected);
    if (!selectedTime || !(time > *selectedTime + margin))
        return std::nullopt;

    double nextTime = std::numeric_limits<double>::infinity();
    for (const CaptureStep& step : steps) {
        const auto stepTime = finiteTime(step);
        if (stepTime && *stepTime > *selectedTime)
            nextTime = std::min(nextTime, *stepTime);
    }
    if (std::isfinite(nextTime) && !(time < nextTime - margin))
        return std::nullopt;
    return std::size_t(selected - steps.begin()) + 1;
}

} // namespace RecordingEditPlan

} // namespace qv
