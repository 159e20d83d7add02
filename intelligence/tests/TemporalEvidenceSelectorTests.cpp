#include "TemporalEvidenceSelector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

using namespace qv;

namespace {

const TemporalEvidenceSelector kCaptureSelector(0.05, 0.2, 2.0, 0.05, 0.015, 3);

// A sample every 0.1 s from 0 to `duration`, all quiet unless `ratios` says otherwise.
std::vector<TemporalFrameSample> everyTenth(double duration, const std::map<int, double>& ratios = {})
{
    std::vector<TemporalFrameSample> samples;
    for (int tenth = 0; tenth <= int(std::lround(duration * 10)); ++tenth) {
        const auto ratio = ratios.find(tenth);
        samples.push_back({tenth / 10.0, ratio == ratios.end() ? 0.0 : ratio->second});
    }
    return samples;
}

struct Expected {
    std::optional<double> before, after, stable;
    double confidence;
};

void expectSelection(const TemporalEvidenceSelection& selection, const Expected& expected, const char* name)
{
    const auto near = [](std::optional<double> actual, std::optional<double> wanted) {
        return actual.has_value() == wanted.has_value() && (!actual || std::abs(*actual - *wanted) < 1e-9);
    };
    EXPECT_TRUE(near(selection.beforeTime, expected.before)) << name << ": before " << selection.beforeTime.value_or(-1);
    EXPECT_TRUE(near(selection.afterTime, expected.after)) << name << ": after " << selection.afterTime.value_or(-1);
    EXPECT_TRUE(near(selection.stableTime, expected.stable)) << name << ": stable " << selection.stableTime.value_or(-1);
    EXPECT_EQ(selection.stableConfidence, expected.confidence) << name;
}

} // namespace

TEST(TemporalEvidenceSelector, ChoosesFramesInsideTheActionsWindows)
{
    const double nan = std::nan("");
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double action;
        std::optional<double> next;
        double duration;
        std::vector<TemporalFrameSample> samples;
        Expected expected;
    } cases[] = {
        {"quiet screen", 5.0, std::nullopt, 10, everyTenth(10), {4.9, 5.2, 5.4, 0.9}},
        {"next action limits the window", 5.0, 5.5, 10, everyTenth(10), {4.9, 5.2, 5.4, 0.9}},
        {"window too short to settle", 5.0, 5.3, 10, everyTenth(10), {4.9, 5.2, 5.2, 0.35}},
        {"next action before the delay", 5.0, 5.1, 10, everyTenth(10), {4.9, std::nullopt, std::nullopt, 0}},
        {"non-finite next action is no limit", 5.0, nan, 10, everyTenth(10), {4.9, 5.2, 5.4, 0.9}},
        {"a change restarts the quiet run", 5.0, std::nullopt, 10, everyTenth(10, {{54, 0.02}}), {4.9, 5.2, 5.7, 0.9}},
        {"still changing at the window's end", 5.0, std::nullopt, 10,
         everyTenth(10, {{54, 0.5}, {57, 0.5}, {60, 0.5}, {63, 0.5}, {66, 0.5}, {69, 0.5}}), {4.9, 5.2, 7.0, 0.35}},
        {"action at the start", 0.02, std::nullopt, 10, everyTenth(10), {0.0, 0.3, 0.5, 0.9}},
        {"only a sample at 0 can precede an early action", 0.02, std::nullopt, 10, {{0.01, 0}, {0.3, 0}},
         {std::nullopt, 0.3, 0.3, 0.35}},
        {"action beyond the recording", 12, std::nullopt, 10, everyTenth(10), {10.0, 10.0, 10.0, 0.35}},
        {"unusable samples are ignored", 5.0, std::nullopt, 10,
         {{-0.1, 0}, {10.5, 0}, {5.2, 1.5}, {5.3, nan}, {nan, 0}, {4.0, 0}, {5.25, 0}},
         {4.0, 5.25, 5.25, 0.35}},
        {"samples out of order are sorted", 5.0, std::nullopt, 10, {{5.4, 0}, {4.9, 0}, {5.3, 0}, {5.2, 0}},
         {4.9, 5.2, 5.4, 0.9}},
        {"no samples", 5.0, std::nullopt, 10, {}, {std::nullopt, std::nullopt, std::nullopt, 0}},
        {"negative action time is accepted", -1, std::nullopt, 10, everyTenth(10), {0.0, 0.0, 0.2, 0.9}},
        {"zero duration is accepted", 0, std::nullopt, 0, {{0, 0}}, {0.0, 0.0, 0.0, 0.35}},
        {"infinite action time", infinity, std::nullopt, 10, everyTenth(10), {std::nullopt, std::nullopt, std::nullopt, 0}},
        {"undefined action time", nan, std::nullopt, 10, everyTenth(10), {std::nullopt, std::nullopt, std::nullopt, 0}},
        {"negative duration", 5, std::nullopt, -1, everyTenth(10), {std::nullopt, std::nullopt, std::nullopt, 0}},
        {"infinite duration", 5, std::nullopt, infinity, everyTenth(10), {std::nullopt, std::nullopt, std::nullopt, 0}},
    };
    for (const auto& test : cases)
        expectSelection(kCaptureSelector.select(test.action, test.next, test.duration, test.samples), test.expected,
                        test.name);
}

TEST(TemporalEvidenceSelector, ClampsItsSettings)
{
    const double nan = std::nan("");
    const TemporalEvidenceSelector odd(-1, nan, -0.5, nan, 1.5, 0);
    EXPECT_EQ(odd.beforeLead(), 0);
    EXPECT_EQ(odd.afterDelay(), 0);
    EXPECT_EQ(odd.maximumResultWindow(), 0);
    EXPECT_EQ(odd.nextActionGuard(), 0);
    EXPECT_EQ(odd.stabilityThreshold(), 1);
    EXPECT_EQ(odd.requiredStableSamples(), 1);
    EXPECT_EQ(TemporalEvidenceSelector(0, 0, 0, 0, -0.2, 3).stabilityThreshold(), 0);

    // One required sample: the first quiet sample of the window is the settled frame.
    const TemporalEvidenceSelector single(0.05, 0.2, 2.0, 0.05, 0.015, 0);
    expectSelection(single.select(5, std::nullopt, 10, everyTenth(10, {{52, 0.5}})), {4.9, 5.2, 5.3, 0.9},
                    "single quiet sample");

    EXPECT_EQ(TemporalEvidenceSelection(1, 2, 3, 1.4).stableConfidence, 1);
    EXPECT_EQ(TemporalEvidenceSelection(1, 2, 3, -1).stableConfidence, 0);
}
