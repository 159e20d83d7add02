#include "RecordingTimeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

CaptureStep at(std::optional<double> time, const QString& title = {}, ActionKind kind = ActionKind::click)
{
    return {.id = QUuid::createUuid(), .kind = kind, .recordingTime = time, .title = title};
}

CaptureStep skipped(CaptureStep step)
{
    step.isSkipped = true;
    return step;
}

QStringList markerTitles(const RecordingTimeline& timeline)
{
    QStringList titles;
    for (const RecordingTimelineMarker& marker : timeline.markers)
        titles.append(marker.title);
    return titles;
}

} // namespace

TEST(RecordingTimeline, DurationFromTheSessionElseFromTheSteps)
{
    EXPECT_EQ(RecordingTimeline::create(std::nullopt, {}), std::nullopt);
    const std::vector<CaptureStep> untimed{at(std::nullopt), at(-1), at(kNaN), at(2, "", ActionKind::note)};
    EXPECT_EQ(RecordingTimeline::create(std::nullopt, untimed), std::nullopt);
    EXPECT_EQ(RecordingTimeline::create(30, {at(std::nullopt)}), (RecordingTimeline{.duration = 30}));

    const struct {
        std::optional<double> duration;
        std::vector<double> times;
        double expectedDuration;
        std::vector<double> positions;
    } cases[] = {
        {std::nullopt, {0.4, 0.7}, 1, {0.4, 0.7}},
        {std::nullopt, {12}, 12, {1}},
        {0, {3, 6}, 6, {0.5, 1}},
        {-5, {3}, 3, {1}},
        {kNaN, {0.5}, 1, {0.5}},
        {kInfinity, {4}, 4, {1}},
        {10, {0, 12, 5}, 10, {0, 0.5}}, // past the end: no marker
    };
    for (const auto& test : cases) {
        std::vector<CaptureStep> steps;
        for (const double time : test.times)
            steps.push_back(at(time));
        const auto timeline = RecordingTimeline::create(test.duration, steps);
        ASSERT_TRUE(timeline.has_value());
        EXPECT_EQ(timeline->duration, test.expectedDuration);
        std::vector<double> positions;
        for (const RecordingTimelineMarker& marker : timeline->markers)
            positions.push_back(marker.position);
        EXPECT_EQ(positions, test.positions) << test.expectedDuration;
    }
}

TEST(RecordingTimeline, MarkersByTimeWithTheSessionNumbering)
{
    const std::vector<CaptureStep> steps{at(5, "click 5"), at(std::nullopt, "note", ActionKind::note),
                                         skipped(at(2, "skipped 2")), at(std::nullopt, "untimed"), at(2, "click 2")};
    const auto timeline = RecordingTimeline::create(10, steps);
    ASSERT_TRUE(timeline.has_value());

    ASSERT_EQ(markerTitles(*timeline), (QStringList{"skipped 2", "click 2", "click 5"}));
    EXPECT_EQ(timeline->markers[0], (RecordingTimelineMarker{.stepID = steps[2].id, .title = "skipped 2",
                                                             .recordingTime = 2, .position = 0.2, .ordinal = 2,
                                                             .isSkipped = true}));
    EXPECT_EQ(timeline->markers[1].ordinal, 4);
    EXPECT_EQ(timeline->markers[2].ordinal, 1);
}

TEST(RecordingTimeline, MarkerAtATimePrefersIncludedSteps)
{
    const std::vector<CaptureStep> steps{at(1, "A"), skipped(at(2, "B")), at(3, "C"), at(3, "D")};
    const auto timeline = RecordingTimeline::create(10, steps).value();
    const struct {
        double time;
        std::optional<QString> title;
    } cases[] = {
        {2.5, "A"}, {2, "A"}, {1, "A"}, {0.5, "A"}, {3, "D"}, {9, "D"}, {-0.0, "A"},
        {-1, std::nullopt}, {kNaN, std::nullopt}, {kInfinity, std::nullopt},
    };
    for (const auto& test : cases) {
        const auto marker = timeline.marker(test.time);
        EXPECT_EQ(marker ? std::optional(marker->title) : std::nullopt, test.title) << test.time;
    }

    const auto allSkipped = RecordingTimeline::create(10, {skipped(at(1, "A")), skipped(at(2, "B"))}).value();
    EXPECT_EQ(allSkipped.marker(2.5)->title, "B");
    EXPECT_EQ(allSkipped.marker(0.5)->title, "A");
    EXPECT_EQ((RecordingTimeline{.duration = 5}).marker(1), std::nullopt);
}

TEST(RecordingEditPlan, InsertionFollowsTheLatestTimedStepAtOrBeforeTheTime)
{
    const std::vector<CaptureStep> steps{at(1), skipped(at(3)), at(3), at(std::nullopt),
                                         at(4, "", ActionKind::section), at(2)};
    const struct {
        double time;
        std::size_t index;
    } cases[] = {
        {3, 3}, {3.5, 3}, {2.5, 6}, {1, 1}, {0.5, 0}, {-0.0, 0}, {100, 3},
        {-1, steps.size()}, {kNaN, steps.size()}, {kInfinity, steps.size()},
    };
    for (const auto& test : cases)
        EXPECT_EQ(RecordingEditPlan::insertionIndex(test.time, steps), test.index) << test.time;
    EXPECT_EQ(RecordingEditPlan::insertionIndex(1, {}), 0u);
}

TEST(RecordingEditPlan, SplitNeedsAStrictMarginOnBothSides)
{
    // The note's time neither bounds a split nor makes the note splittable.
    const std::vector<CaptureStep> steps{at(2), at(std::nullopt), skipped(at(4)), at(3, "", ActionKind::note), at(6)};
    const QUuid selected = steps[0].id;
    const struct {
        double time;
        std::optional<std::size_t> index;
    } cases[] = {
        {2.05, std::nullopt}, {2.06, 1}, {3.94, 1}, {3.95, std::nullopt}, {3, 1}, {1, std::nullopt},
        {kNaN, std::nullopt}, {kInfinity, std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(RecordingEditPlan::splitInsertionIndex(selected, test.time, steps), test.index) << test.time;

    // The last timed step splits at any time past its margin; a time before the recording is fine too.
    EXPECT_EQ(RecordingEditPlan::splitInsertionIndex(steps[4].id, 6.06, steps), 5u);
    EXPECT_EQ(RecordingEditPlan::splitInsertionIndex(steps[4].id, 1e9, steps), 5u);
    const std::vector<CaptureStep> early{at(-3), at(1)};
    EXPECT_EQ(RecordingEditPlan::splitInsertionIndex(early[0].id, -1, early), 1u);

    for (const QUuid& id : {steps[1].id, steps[3].id, QUuid::createUuid()})
        EXPECT_EQ(RecordingEditPlan::splitInsertionIndex(id, 3.5, steps), std::nullopt);
}
