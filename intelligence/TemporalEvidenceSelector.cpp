#include "TemporalEvidenceSelector.h"

#include "EvidenceValues.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

constexpr double kSettledConfidence = 0.9;
constexpr double kUnsettledConfidence = 0.35;

double nonNegative(double seconds)
{
    return seconds >= 0 ? seconds : 0;
}

} // namespace

TemporalEvidenceSelection::TemporalEvidenceSelection(std::optional<double> beforeTime, std::optional<double> afterTime,
                                                     std::optional<double> stableTime, double stableConfidence)
    : beforeTime(beforeTime),
      afterTime(afterTime),
      stableTime(stableTime),
      stableConfidence(clampedToUnitRange(stableConfidence))
{
}

TemporalEvidenceSelector::TemporalEvidenceSelector(double beforeLead, double afterDelay, double maximumResultWindow,
                                                   double nextActionGuard, double stabilityThreshold,
                                                   int requiredStableSamples)
    : m_beforeLead(nonNegative(beforeLead)),
      m_afterDelay(nonNegative(afterDelay)),
      m_maximumResultWindow(nonNegative(maximumResultWindow)),
      m_nextActionGuard(nonNegative(nextActionGuard)),
      m_stabilityThreshold(clampedToUnitRange(stabilityThreshold)),
      m_requiredStableSamples(std::max(1, requiredStableSamples))
{
}

double TemporalEvidenceSelector::resultWindowEnd(double actionTime, std::optional<double> nextActionTime,
                                                 double recordingDuration) const
{
    double end = std::min(actionTime + m_maximumResultWindow, recordingDuration);
    if (nextActionTime && std::isfinite(*nextActionTime))
        end = std::min(end, std::max(actionTime, *nextActionTime - m_nextActionGuard));
    return end;
}

TemporalEvidenceSelection TemporalEvidenceSelector::select(double actionTime, std::optional<double> nextActionTime,
                                                           double recordingDuration,
                                                           const std::vector<TemporalFrameSample>& samples) const
{
    const TemporalEvidenceSelection nothing(std::nullopt, std::nullopt, std::nullopt, 0);
    if (!std::isfinite(actionTime) || !std::isfinite(recordingDuration) || recordingDuration < 0)
        return nothing;

    std::vector<TemporalFrameSample> usable;
    usable.reserve(samples.size());
    std::copy_if(samples.begin(), samples.end(), std::back_inserter(usable), [&](const TemporalFrameSample& sample) {
        return sample.recordingTime >= 0 && sample.recordingTime <= recordingDuration && sample.changeRatio >= 0
            && sample.changeRatio <= 1;
    });
    std::stable_sort(usable.begin(), usable.end(), [](const TemporalFrameSample& a, const TemporalFrameSample& b) {
        return a.recordingTime < b.recordingTime;
    });

    std::optional<double> beforeTime;
    const double beforeLimit = std::max(0.0, std::min(actionTime - m_beforeLead, recordingDuration));
    for (const TemporalFrameSample& sample : usable) {
        if (sample.recordingTime > beforeLimit)
            break;
        beforeTime = sample.recordingTime;
    }

    const double upper = resultWindowEnd(actionTime, nextActionTime, recordingDuration);
    const double lower = std::min(std::max(0.0, actionTime + m_afterDelay), upper);

    std::optional<double> afterTime;
    double lastInWindow = 0;
    int quietRun = 0;
    for (const TemporalFrameSample& sample : usable) {
        if (sample.recordingTime < lower)
            continue;
        if (sample.recordingTime > upper)
            break;
        if (!afterTime)
            afterTime = sample.recordingTime;
        lastInWindow = sample.recordingTime;
        quietRun = sample.changeRatio <= m_stabilityThreshold ? quietRun + 1 : 0;
        if (quietRun == m_requiredStableSamples)
            return {beforeTime, afterTime, sample.recordingTime, kSettledConfidence};
    }
    if (!afterTime)
        return {beforeTime, std::nullopt, std::nullopt, 0};
    return {beforeTime, afterTime, lastInWindow, kUnsettledConfidence};
}

bool TemporalEvidenceSelector::hasSettled(const TemporalEvidenceSelection& selection)
{
    return selection.stableTime && selection.stableConfidence == kSettledConfidence;
}

} // namespace qv
