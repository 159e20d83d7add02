#include "editorview/RecordingTimeTexts.h"

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

struct TimeCase {
    double seconds;
    const char* duration; // recordingDurationText
    const char* time;     // timeText
};

TEST(RecordingTimeTexts, RoundHalvesAwayFromZeroAndFoldHoursOnlyOnTheTimeline)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    const TimeCase cases[] = {
        {0, "00:00", "00:00"},
        {0.4, "00:00", "00:00"},
        {0.5, "00:01", "00:01"},
        {44.5, "00:45", "00:45"}, // not to even
        {59.4, "00:59", "00:59"},
        {59.5, "01:00", "01:00"},
        {247, "04:07", "04:07"},
        {3599.4, "59:59", "59:59"},
        {3599.5, "60:00", "1:00:00"},
        {3599.6, "60:00", "1:00:00"},
        {3725, "62:05", "1:02:05"},
        {36000 * 3 + 61, "1801:01", "30:01:01"},
        {-3, "00:00", "00:00"},
        {-0.6, "00:00", "00:00"},
        {nan, "00:00", "00:00"},
        {-infinity, "00:00", "00:00"},
    };
    for (const TimeCase& c : cases) {
        EXPECT_EQ(recordingDurationText(c.seconds), QString::fromLatin1(c.duration)) << c.seconds;
        EXPECT_EQ(timeText(c.seconds), QString::fromLatin1(c.time)) << c.seconds;
    }
}

TEST(RecordingTimeTexts, ADamagedDurationBeyondAnyRecordingIsHeldToABound)
{
    // A manifest's 1e300 or infinity must not overflow the rounding.
    for (double huge : {1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::max()}) {
        EXPECT_EQ(recordingDurationText(huge), recordingDurationText(1e15));
        EXPECT_EQ(timeText(huge), timeText(1e15));
    }
    EXPECT_TRUE(timeText(1e15).endsWith(":46:40"));
}

} // namespace
} // namespace qv
