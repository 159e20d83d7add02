#pragma once

#include <optional>
#include <vector>

namespace qv {

// A frame sampled from a recording: its time (seconds) and how much it changed (0...1).
struct TemporalFrameSample {
    double recordingTime;
    double changeRatio;

    bool operator==(const TemporalFrameSample&) const = default;
};

// The recording times chosen as a step's evidence frames.
struct TemporalEvidenceSelection {
    std::optional<double> beforeTime;
    std::optional<double> afterTime;
    std::optional<double> stableTime;
    double stableConfidence; // that stableTime shows a settled screen

    // Clamps the confidence into 0...1.
    TemporalEvidenceSelection(std::optional<double> beforeTime, std::optional<double> afterTime,
                              std::optional<double> stableTime, double stableConfidence);

    bool operator==(const TemporalEvidenceSelection&) const = default;
};

// Chooses, for one action, the recording times of a frame just before it, the first frame after
// it and the frame where the screen has settled. A plain value; times are seconds from the start
// of the recording.
class TemporalEvidenceSelector {
public:
    // Negative or NaN durations become 0, the threshold is clamped into 0...1 and fewer than one
    // required stable sample means one.
    TemporalEvidenceSelector(double beforeLead, double afterDelay, double maximumResultWindow, double nextActionGuard,
                             double stabilityThreshold, int requiredStableSamples);

    double beforeLead() const { return m_beforeLead; }
    double afterDelay() const { return m_afterDelay; }
    double maximumResultWindow() const { return m_maximumResultWindow; }
    double nextActionGuard() const { return m_nextActionGuard; }
    double stabilityThreshold() const { return m_stabilityThreshold; }
    int requiredStableSamples() const { return m_requiredStableSamples; }

    // The last moment an action's after and stable frames may come from: its longest result
    // window, cut at the recording's end and just before the next action (never before the action).
    double resultWindowEnd(double actionTime, std::optional<double> nextActionTime, double recordingDuration) const;

    // An action time that is not finite or a recording duration that is negative or not finite
    // gives no times; samples outside the recording or with a ratio outside 0...1 are ignored.
    TemporalEvidenceSelection select(double actionTime, std::optional<double> nextActionTime,
                                     double recordingDuration, const std::vector<TemporalFrameSample>& samples) const;
    // Whether a selection found the screen settled: later samples in its window no longer change it.
    static bool hasSettled(const TemporalEvidenceSelection& selection);

private:
    double m_beforeLead;
    double m_afterDelay;
    double m_maximumResultWindow;
    double m_nextActionGuard;
    double m_stabilityThreshold;
    int m_requiredStableSamples;
};

} // namespace qv
