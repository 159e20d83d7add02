#include "StepList.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

CaptureStep step(const QString& title, ActionKind kind = ActionKind::click)
{
    return {.id = QUuid::createUuid(), .kind = kind, .title = title};
}

Annotation mark(const QString& text)
{
    return {.id = QUuid::createUuid(), .kind = AnnotationKind::text, .start = QPointF(1, 2), .text = text};
}

QStringList titles(const std::vector<CaptureStep>& steps)
{
    QStringList result;
    for (const CaptureStep& each : steps)
        result.append(each.title);
    return result;
}

QStringList markTexts(const CaptureStep& step)
{
    QStringList result;
    for (const Annotation& each : step.annotations)
        result.append(each.text);
    return result;
}

} // namespace

TEST(StepList, MergesOnlyDistinctAdjacentCapturedSteps)
{
    const std::vector<CaptureStep> steps{step("A"), step("B"), step("C"), step("N", ActionKind::note), step("D")};
    const QUuid a = steps[0].id, b = steps[1].id, c = steps[2].id, note = steps[3].id;
    const struct {
        const char* name;
        std::vector<QUuid> ids;
        bool mergeable;
    } cases[] = {
        {"in list order", {a, b}, true},
        {"in any order", {c, b, a}, true},
        {"not adjacent", {a, c}, false},
        {"one step", {b}, false},
        {"none", {}, false},
        {"an id twice", {a, b, b}, false},
        {"an unknown id", {a, b, QUuid::createUuid()}, false},
        {"a text block", {c, note}, false},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(canMergeSteps(steps, test.ids), test.mergeable) << test.name;
        if (!test.mergeable) {
            EXPECT_EQ(merging(steps, test.ids), steps) << test.name;
        }
    }
}

TEST(StepList, MergeKeepsTheFirstStepWithTheOthersTitlesAndAllMarks)
{
    std::vector<CaptureStep> steps{step("Before"), step("A"), step("B"), step("C"), step("After")};
    steps[1].caption = "P";
    steps[1].screenshotFile = "step-0002.png";
    steps[1].isSkipped = true;
    steps[1].annotations = {mark("a1"), mark("a2")};
    steps[2].title = "Q";
    steps[2].annotations = {mark("b")};
    steps[3].title = "";
    steps[3].annotations = {mark("c")};
    const std::vector<CaptureStep> original = steps;

    // Given last first: the survivor is still the one nearest the start of the list.
    const auto merged = merging(steps, {steps[3].id, steps[2].id, steps[1].id});

    ASSERT_EQ(titles(merged), (QStringList{"Before", "A", "After"}));
    CaptureStep expected = original[1];
    expected.caption = "P\nQ";
    expected.annotations = {original[1].annotations[0], original[1].annotations[1], original[2].annotations[0],
                            original[3].annotations[0]};
    EXPECT_EQ(merged[1], expected);
    EXPECT_EQ(markTexts(merged[1]), (QStringList{"a1", "a2", "b", "c"}));
    EXPECT_EQ(merged[0], original[0]);
    EXPECT_EQ(merged[2], original[4]);
}

TEST(StepList, MergedCaptionJoinsOnlyNonEmptyTexts)
{
    const struct {
        QString caption;
        QString otherTitle;
        QString expected;
    } cases[] = {
        {"P", "Q", "P\nQ"},
        {"", "Q", "Q"},
        {"P", "", "P"},
        {"", "", ""},
        {"P", " ", "P\n "}, // white space is text
    };
    for (const auto& test : cases) {
        std::vector<CaptureStep> steps{step("Own title"), step(test.otherTitle)};
        steps[0].caption = test.caption;
        const auto merged = merging(steps, {steps[0].id, steps[1].id});
        ASSERT_EQ(merged.size(), 1u);
        EXPECT_EQ(merged[0].caption, test.expected)
            << test.caption.toStdString() << "|" << test.otherTitle.toStdString();
        EXPECT_EQ(merged[0].title, "Own title");
    }
}

TEST(StepList, SkipTogglesTheSelectionAsAWhole)
{
    std::vector<CaptureStep> steps{step("A"), step("B"), step("C")};
    steps[0].isSkipped = true;
    const QSet<QUuid> selection{steps[0].id, steps[1].id};

    EXPECT_TRUE(skippingWouldSkip(steps, selection));
    const auto skipped = settingSkipped(steps, selection);
    EXPECT_TRUE(skipped[0].isSkipped);
    EXPECT_TRUE(skipped[1].isSkipped);
    EXPECT_FALSE(skipped[2].isSkipped);

    EXPECT_FALSE(skippingWouldSkip(skipped, selection));
    const auto included = settingSkipped(skipped, selection);
    EXPECT_FALSE(included[0].isSkipped);
    EXPECT_FALSE(included[1].isSkipped);
    EXPECT_FALSE(included[2].isSkipped);

    EXPECT_FALSE(skippingWouldSkip(steps, {}));
    EXPECT_FALSE(skippingWouldSkip(steps, {QUuid::createUuid()}));
    EXPECT_FALSE(skippingWouldSkip({}, selection));
    EXPECT_EQ(settingSkipped(steps, {}), steps);
}

TEST(StepList, RemovesTheSelectedStepsKeepingTheOrder)
{
    const std::vector<CaptureStep> steps{step("A"), step("B"), step("C"), step("D")};
    EXPECT_EQ(titles(removing(steps, {steps[2].id, steps[0].id, QUuid::createUuid()})), (QStringList{"B", "D"}));
    EXPECT_EQ(removing(steps, {}), steps);
}

TEST(StepList, DuplicateGetsFreshStepAndMarkIds)
{
    std::vector<CaptureStep> steps{step("A"), step("B"), step("C")};
    steps[1].caption = "caption";
    steps[1].screenshotFile = "step-0002.png";
    steps[1].annotations = {mark("first"), mark("second")};

    EXPECT_FALSE(duplicatingStep(steps, QUuid::createUuid()).has_value());

    const auto duplicated = duplicatingStep(steps, steps[1].id);
    ASSERT_TRUE(duplicated.has_value());
    ASSERT_EQ(titles(duplicated->steps), (QStringList{"A", "B", "B", "C"}));
    const CaptureStep& copy = duplicated->steps[2];
    EXPECT_EQ(copy.id, duplicated->newID);
    EXPECT_NE(copy.id, steps[1].id);
    EXPECT_EQ(duplicated->steps[1], steps[1]);

    // Apart from the ids the copy is the source, marks in the same order.
    CaptureStep withSourceIDs = copy;
    withSourceIDs.id = steps[1].id;
    ASSERT_EQ(copy.annotations.size(), 2u);
    for (std::size_t i = 0; i < copy.annotations.size(); ++i) {
        EXPECT_NE(copy.annotations[i].id, steps[1].annotations[i].id);
        EXPECT_NE(copy.annotations[i].id, copy.annotations[1 - i].id);
        withSourceIDs.annotations[i].id = steps[1].annotations[i].id;
    }
    EXPECT_EQ(withSourceIDs, steps[1]);
}

TEST(StepList, NumberingCountsSkippedStepsButNotTextBlocks)
{
    std::vector<CaptureStep> steps{step("S", ActionKind::section), step("A"), step("N", ActionKind::note), step("B"),
                                   step("C", ActionKind::typing)};
    steps[3].isSkipped = true;

    const QHash<QUuid, int> numbers = stepNumbering(steps);
    EXPECT_EQ(numbers, (QHash<QUuid, int>{{steps[1].id, 1}, {steps[3].id, 2}, {steps[4].id, 3}}));

    // A repeated id keeps the later number.
    steps.push_back(steps[1]);
    EXPECT_EQ(stepNumbering(steps).value(steps[1].id), 4);
}
