#include "RecordingError.h"
#include "RecordingSource.h"
#include "RecordingStoragePolicy.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace qv {
namespace {

using namespace RecordingSizing;

TEST(RecordingSizing, OutputDimensionsAreEvenAndAtMost3840PixelsLong)
{
    struct Case {
        QSizeF points;
        double scale;
        QSize pixels;
    };
    const Case cases[] = {
        {{1440, 900}, 2, {2880, 1800}},   {{2560, 1440}, 2, {3840, 2160}}, {{1000.7, 501.3}, 1, {1000, 500}},
        {{2560, 1440}, 2, {3840, 2160}},  {{5120, 2880}, 1, {3840, 2160}}, {{0.4, 0.4}, 1, {2, 2}},
        {{7680, 1}, 1, {3840, 2}}, // the cap would leave the short side nothing
    };
    for (const Case& sample : cases)
        EXPECT_EQ(outputDimensions(sample.points, sample.scale), sample.pixels) << sample.points.width();
}

TEST(RecordingSizing, BitRateFollowsThePixelCountWithinItsLimits)
{
    EXPECT_EQ(bitRate({1920, 1080}), 8886857);
    EXPECT_EQ(bitRate({2880, 1800}), 22217142);
    EXPECT_EQ(bitRate({3840, 2160}), 24000000);
    EXPECT_EQ(bitRate({1280, 720}), 6000000);
}

class RecordingSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        content.displays = {{1, QRectF(0, 0, 1920, 1080), 1}, {2, QRectF(1920, 0, 1280, 1024), 1}};
        content.mainDisplayID = 1;
        content.ownProcessID = 10;
        content.frontmostProcessID = 20;
        content.windows = {
            {100, 10, "Own panel", QRectF(10, 10, 300, 300), true},
            {200, 20, "Tiny", QRectF(10, 10, 64, 500), true},
            {201, 20, "Editor", QRectF(2000, 100, 400, 300), true},
            {300, 30, "Other", QRectF(500, 500, 800, 400), true},
        };
    }

    RecordingSource recorded(CaptureTarget target, std::optional<quint32> window = {}, std::optional<QRectF> region = {})
    {
        return source(target, window, region, content);
    }

    static RecordingError::Kind errorOf(const std::function<void()>& run)
    {
        try {
            run();
        } catch (const RecordingError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no recording error";
        return RecordingError::Kind::writerFailed;
    }

    ShareableContent content;
};

TEST_F(RecordingSourceTest, AWindowTargetRecordsTheChosenWindowElseTheFrontmostOne)
{
    EXPECT_EQ(recorded(CaptureTarget::activeWindow, 300).window, 300u);
    // Gone: the frontmost application's first window larger than 64 x 64 points, on its display.
    const RecordingSource frontmost = recorded(CaptureTarget::activeWindow, 999);
    EXPECT_EQ(frontmost.window, 201u);
    EXPECT_EQ(frontmost.displayID, 2u);
    EXPECT_EQ(frontmost.frame, QRectF(2000, 100, 400, 300));
    EXPECT_FALSE(frontmost.sourceRect);

    // This program in front: its own window counts in the first pass only.
    content.frontmostProcessID = 10;
    EXPECT_EQ(recorded(CaptureTarget::activeWindow).window, 100u);
    content.windows.erase(content.windows.begin());
    EXPECT_EQ(recorded(CaptureTarget::activeWindow).window, 201u);

    content.frontmostProcessID = 20;
    content.windows = {{100, 10, "Own panel", QRectF(10, 10, 300, 300), true}};
    EXPECT_EQ(errorOf([&] { recorded(CaptureTarget::activeWindow); }), RecordingError::Kind::noWindow);
}

TEST_F(RecordingSourceTest, FullScreenRecordsThePointersDisplayElseTheMainOne)
{
    content.pointer = QPointF(2000, 50);
    EXPECT_EQ(recorded(CaptureTarget::fullScreen).displayID, 2u);
    content.pointer = QPointF(-500, -500);
    EXPECT_EQ(recorded(CaptureTarget::fullScreen).frame, QRectF(0, 0, 1920, 1080));
    // A region without a rectangle records the pointer's display too.
    EXPECT_EQ(recorded(CaptureTarget::region).displayID, 1u);
    content.mainDisplayID.reset();
    EXPECT_EQ(errorOf([&] { recorded(CaptureTarget::fullScreen); }), RecordingError::Kind::noDisplay);
}

TEST_F(RecordingSourceTest, ARegionIsRecordedOnTheDisplayHoldingMostOfIt)
{
    const RecordingSource across = recorded(CaptureTarget::region, {}, QRectF(1800, 100, 400, 200));
    EXPECT_EQ(across.displayID, 2u);
    EXPECT_EQ(across.frame, QRectF(1920, 100, 280, 200));
    EXPECT_EQ(across.sourceRect, QRectF(0, 100, 280, 200));
    // A tie goes to the earlier display.
    EXPECT_EQ(recorded(CaptureTarget::region, {}, QRectF(1820, 0, 200, 100)).displayID, 1u);
    EXPECT_EQ(errorOf([&] { recorded(CaptureTarget::region, {}, QRectF(5000, 5000, 100, 100)); }),
              RecordingError::Kind::noDisplay);
}

TEST_F(RecordingSourceTest, TheEstimateSizesTheTargetBeforeAnythingRuns)
{
    const auto estimate = [&](CaptureTarget target, std::optional<QRectF> window, std::optional<QRectF> region,
                              std::optional<QPointF> pointer) {
        return estimatedBitRate(target, window, region, content.displays, pointer, content.mainDisplayID);
    };
    EXPECT_EQ(estimate(CaptureTarget::fullScreen, {}, {}, QPointF(10, 10)), 8886857);
    EXPECT_EQ(estimate(CaptureTarget::fullScreen, {}, {}, QPointF(2000, 10)), bitRate({1280, 1024}));
    EXPECT_EQ(estimate(CaptureTarget::activeWindow, QRectF(0, 0, 2400, 1600), {}, {}), 16457142);
    EXPECT_EQ(estimate(CaptureTarget::activeWindow, {}, {}, {}), 24000000);
    EXPECT_EQ(estimate(CaptureTarget::region, {}, QRectF(0, 0, 800, 600), {}), 6000000);
    EXPECT_EQ(estimate(CaptureTarget::region, {}, {}, {}), 24000000);
    EXPECT_EQ(estimate(CaptureTarget::region, {}, QRectF(5000, 5000, 10, 10), {}), 24000000);
    EXPECT_EQ(estimatedBitRate(CaptureTarget::fullScreen, {}, {}, {}, {}, {}), 24000000);
}

TEST(RecordingStoragePolicy, PlansForAnHourPlusAReserve)
{
    using namespace RecordingStoragePolicy;
    using Kind = Decision::Kind;
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(evaluate(std::nullopt, 6000000, plannedDuration),
              (Decision{Kind::capacityUnavailable, 0, 3024000000, 4097741824}));
    EXPECT_EQ(evaluate(std::int64_t(13169741824), 24000000, plannedDuration),
              (Decision{Kind::sufficient, 13169741824, 12096000000, 13169741824}));
    EXPECT_EQ(evaluate(std::int64_t(13169741823), 24000000, plannedDuration).kind, Kind::insufficient);
    // Nonsense inputs estimate nothing and still require the reserve.
    for (const auto& [rate, duration] : std::vector<std::pair<std::int64_t, double>>{
             {0, 3600}, {-5, 3600}, {6000000, 0}, {6000000, -1}, {6000000, INFINITY}, {6000000, NAN}}) {
        EXPECT_EQ(evaluate(std::int64_t(0), rate, duration), (Decision{Kind::insufficient, 0, 0, safetyReserveBytes}));
    }
    // An estimate too large for 64 bits needs everything.
    EXPECT_EQ(estimatedVideoBytes(largest, 1e30), largest);
    EXPECT_EQ(evaluate(largest, largest, 1e30), (Decision{Kind::sufficient, largest, largest, largest}));
}

TEST(RecordingStoragePolicy, ReadsTheFreeSpaceOfTheVolume)
{
    QTemporaryDir folder;
    const auto free = RecordingStoragePolicy::availableCapacity(folder.path());
    ASSERT_TRUE(free);
    EXPECT_GT(*free, 0);
    EXPECT_FALSE(RecordingStoragePolicy::availableCapacity(folder.path() + "/missing/folder"));
}

} // namespace
} // namespace qv
