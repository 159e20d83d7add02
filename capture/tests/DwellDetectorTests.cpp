#include "DwellDetector.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;
using TimePoint = DwellDetector::TimePoint;

// The detector as the capture coordinator configures it, on a clock that starts at t = 100 s.
class DwellDetectorTest : public ::testing::Test {
protected:
    static TimePoint at(std::chrono::milliseconds offset) { return TimePoint{} + 100s + offset; }

    DwellDetector detector{1.5s, 8, 40, 2.0s};
};

TEST_F(DwellDetectorTest, ReportsTheNewRestingPlaceAfterRealTravelOnce)
{
    detector.noteStepEmitted(at(0ms));
    detector.recordMove({100, 100}, at(100ms)); // only sets the anchor
    EXPECT_EQ(detector.travelled(), 0);
    detector.recordMove({150, 100}, at(500ms));
    EXPECT_FALSE(detector.resolveDwell(at(1999ms))); // rested 1.499 s
    EXPECT_EQ(detector.resolveDwell(at(2000ms)), QPointF(150, 100)); // both bounds inclusive
    // Resting longer and jitter within the radius report nothing more.
    detector.recordMove({157, 100}, at(2500ms));
    EXPECT_FALSE(detector.resolveDwell(at(9000ms)));
    // Leaving the anchor re-arms it, but the travel starts again from zero.
    detector.recordMove({190, 100}, at(9100ms));
    EXPECT_EQ(detector.travelled(), 40);
    EXPECT_EQ(detector.resolveDwell(at(10600ms)), QPointF(190, 100));
}

TEST_F(DwellDetectorTest, TravelAddsUpAcrossAnchorsUntilAStep)
{
    detector.recordMove({0, 0}, at(0ms));
    detector.recordMove({30, 0}, at(100ms));
    EXPECT_FALSE(detector.resolveDwell(at(60s)));
    detector.recordMove({30, 20}, at(61s));
    EXPECT_EQ(detector.resolveDwell(at(62500ms)), QPointF(30, 20));

    detector.noteStepEmitted(at(70s));
    EXPECT_FALSE(detector.anchor());
    detector.recordMove({100, 100}, at(70200ms));
    detector.recordMove({100, 150}, at(70400ms));
    EXPECT_FALSE(detector.resolveDwell(at(71999ms))); // the gap since the step: 1.999 s
    EXPECT_TRUE(detector.resolveDwell(at(72000ms)));
}

TEST_F(DwellDetectorTest, MovesWithinTheRadiusNeverCountUntilOneLeavesIt)
{
    detector.recordMove({0, 0}, at(0ms));
    detector.recordMove({8, 0}, at(100ms)); // exactly the radius: ignored
    EXPECT_EQ(detector.anchor(), QPointF(0, 0));
    EXPECT_EQ(detector.anchoredAt(), at(0ms));
    detector.recordMove({8.01, 0}, at(200ms));
    EXPECT_DOUBLE_EQ(detector.travelled(), 8.01);
    // Creeping: each move stays within 8 points of the anchor until one ends 40 points away.
    detector.reset();
    detector.recordMove({0, 0}, at(1s));
    for (int x = 0; x <= 8; x += 2)
        detector.recordMove({double(x), 0}, at(1s));
    EXPECT_EQ(detector.travelled(), 0);
    detector.recordMove({9, 0}, at(1s));
    EXPECT_EQ(detector.travelled(), 9);
}

TEST_F(DwellDetectorTest, ResetForgetsTheAnchorButKeepsTheGap)
{
    detector.recordMove({0, 0}, at(0ms));
    detector.recordMove({50, 0}, at(0ms));
    ASSERT_TRUE(detector.resolveDwell(at(1500ms)));
    detector.reset();
    EXPECT_FALSE(detector.anchor());
    EXPECT_FALSE(detector.anchoredAt());
    detector.recordMove({0, 0}, at(1600ms));
    detector.recordMove({0, 50}, at(1600ms));
    EXPECT_FALSE(detector.resolveDwell(at(3100ms))); // 1.6 s since the dwell: the gap still holds
    EXPECT_TRUE(detector.resolveDwell(at(3500ms)));
}

} // namespace
} // namespace qv
