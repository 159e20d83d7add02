#include "linux/ServerClock.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

using namespace std::chrono_literals;

// A press the listener hears of late (the machine was busy) is placed when the server saw it, by
// the events that came without delay.
TEST(ServerClockTest, AnEventHeardOfLateIsPlacedWhenTheServerSawIt)
{
    ServerClock clock;
    const ServerClock::TimePoint start{1h};
    EXPECT_EQ(clock.at(5000, start + 30ms), start + 30ms);
    EXPECT_EQ(clock.at(5100, start + 105ms), start + 105ms); // sooner than the first: the delay shrinks
    EXPECT_EQ(clock.at(5200, start + 600ms), start + 205ms); // 395 ms late
    EXPECT_EQ(clock.at(5300, start + 305ms), start + 305ms);
    // Stamps wrap around after 49 days.
    ServerClock wrapping;
    EXPECT_EQ(wrapping.at(0xFFFFFFF0u, start), start);
    EXPECT_EQ(wrapping.at(0x10u, start + 40ms), start + 32ms);
}

} // namespace
} // namespace qv
