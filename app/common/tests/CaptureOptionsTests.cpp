#include "common/CaptureOptions.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(CaptureOptions, ARememberedRegionIsKeptWhileHalfOfItLiesOnOneScreen)
{
    const QList<QRectF> screens{QRectF(0, 0, 1920, 1080), QRectF(1920, 0, 1280, 1024)};
    const std::pair<QRectF, bool> cases[] = {
        {QRectF(100, 100, 400, 300), true},
        {QRectF(1720, 100, 400, 300), true},  // half on each screen
        {QRectF(1700, 100, 400, 300), true},  // more on the first
        {QRectF(1800, 900, 400, 300), false}, // spread over both and below them
        {QRectF(-500, -500, 400, 300), false},
        {QRectF(100, 100, 0, 300), false},
    };
    for (const auto& [region, kept] : cases)
        EXPECT_EQ(CaptureOptions::onScreenRegion(region, screens).has_value(), kept) << region.x();
}

} // namespace
} // namespace qv
