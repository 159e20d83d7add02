#include "DocumentChangeSet.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

CaptureStep step(const char* title, const char* caption = "")
{
    return {.id = QUuid::createUuid(), .kind = ActionKind::click, .title = title, .caption = caption};
}

CaptureSession sessionOf(std::vector<CaptureStep> steps)
{
    return {.id = QUuid::createUuid(), .name = "Quillora 2026-03-09 14.00.00", .steps = std::move(steps)};
}

StepIntelligence cloudIntelligence(const char* reason)
{
    return StepIntelligence(IntelligenceSource::cloud, 0.9, QString::fromUtf8(reason), {}, {}, {}, {});
}

QStringList titlesOf(const CaptureSession& session)
{
    QStringList titles;
    for (const CaptureStep& s : session.steps)
        titles.append(s.title);
    return titles;
}

// A note, a section and three steps A, B, C; the proposal renames the document, retitles and
// recaptions A, skips B and moves C to the front.
struct Review {
    CaptureSession original = sessionOf({CaptureStep::textBlock(ActionKind::note, "Before you start", "", QUuid::createUuid()),
                                         CaptureStep::textBlock(ActionKind::section, "Setup", "", QUuid::createUuid()),
                                         step("Click A"), step("Click B"), step("Click C")});
    CaptureSession proposed = [this] {
        CaptureSession p = original;
        p.name = "Set up the printer";
        p.nameIntelligenceSource = IntelligenceSource::cloud;
        p.steps[2].title = "Open A";
        p.steps[2].caption = "Opens the first panel.";
        p.steps[2].intelligence = cloudIntelligence("clearer");
        p.steps[3].isSkipped = true;
        std::rotate(p.steps.begin() + 2, p.steps.begin() + 4, p.steps.end());
        return p;
    }();
    const QUuid a = original.steps[2].id;
    const QUuid b = original.steps[3].id;
};

TEST(DocumentChangeSet, ListsNameThenEachStepsTitleCaptionAndVisibilityThenOrder)
{
    const Review review;
    const DocumentChangeSet set(review.original, review.proposed);

    const std::vector<DocumentChange> expected{
        {.id = DocumentChangeID::documentName(), .kind = DocumentChangeKind::documentName,
         .before = {"Quillora 2026-03-09 14.00.00"}, .after = {"Set up the printer"}},
        {.id = DocumentChangeID::title(review.a), .kind = DocumentChangeKind::title, .stepID = review.a,
         .stepNumber = 3, .before = {"Click A"}, .after = {"Open A"}},
        {.id = DocumentChangeID::caption(review.a), .kind = DocumentChangeKind::caption, .stepID = review.a,
         .stepNumber = 3, .before = {""}, .after = {"Opens the first panel."}},
        {.id = DocumentChangeID::visibility(review.b), .kind = DocumentChangeKind::visibility, .stepID = review.b,
         .stepNumber = 4, .before = {"Click B"}, .after = {"Click B"}, .beforeIsSkipped = false,
         .afterIsSkipped = true},
        {.id = DocumentChangeID::order(), .kind = DocumentChangeKind::order,
         .before = {"Before you start", "Setup", "Click A", "Click B", "Click C"},
         .after = {"Before you start", "Setup", "Click C", "Open A", "Click B"}},
    };
    EXPECT_EQ(set.changes(), expected);
    EXPECT_EQ(set.allIDs().size(), 5);
}

TEST(DocumentChangeSet, FindsNothingBetweenEquivalentSessionsOrDifferentDocuments)
{
    CaptureSession original = sessionOf({step("Open the Caf\u00e9 menu")});
    CaptureSession decomposed = original;
    decomposed.steps[0].title = QString::fromUtf8("Open the Cafe\u0301 menu");
    const DocumentChangeSet equivalent(original, decomposed);
    EXPECT_TRUE(equivalent.changes().empty());

    CaptureSession other = decomposed;
    other.id = QUuid::createUuid();
    other.name = "Another guide";
    const DocumentChangeSet foreign(original, other);
    EXPECT_TRUE(foreign.changes().empty());
    const QSet<DocumentChangeID> everything{DocumentChangeID::documentName(),
                                            DocumentChangeID::title(original.steps[0].id)};
    EXPECT_EQ(foreign.applying(everything, original).name, original.name);
    EXPECT_EQ(foreign.applying(everything, other).name, "Another guide");
}

TEST(DocumentChangeSet, StepsOnOneSideOnlyMakeNoChangeButStillCountInStepNumbers)
{
    const CaptureSession original = sessionOf({step("A"), step("B"), step("C")});
    CaptureSession proposed = original;
    proposed.steps.erase(proposed.steps.begin() + 1);
    proposed.steps[1].caption = "Then C.";
    proposed.steps.push_back(step("New step"));

    const DocumentChangeSet set(original, proposed);
    ASSERT_EQ(set.changes().size(), 1u);
    EXPECT_EQ(set.changes()[0].id, DocumentChangeID::caption(original.steps[2].id));
    EXPECT_EQ(set.changes()[0].stepNumber, 3);
}

TEST(DocumentChangeSet, AppliesExactlyTheAcceptedChanges)
{
    const Review review;
    const DocumentChangeSet set(review.original, review.proposed);

    const CaptureSession none = set.applying({}, review.original);
    EXPECT_EQ(none.name, review.original.name);
    EXPECT_EQ(none.steps, review.original.steps);

    // The author marked up A after the comparison; accepting only its caption keeps the mark and the
    // title but takes the proposed intelligence with the caption.
    CaptureSession edited = review.original;
    edited.steps[2].annotations.push_back({.id = QUuid::createUuid(), .kind = AnnotationKind::rectangle});
    const CaptureSession captionOnly = set.applying({DocumentChangeID::caption(review.a)}, edited);
    CaptureStep expectedA = edited.steps[2];
    expectedA.caption = "Opens the first panel.";
    expectedA.intelligence = cloudIntelligence("clearer");
    EXPECT_EQ(captionOnly.steps[2], expectedA);
    EXPECT_EQ(captionOnly.name, review.original.name);
    EXPECT_EQ(titlesOf(captionOnly), titlesOf(review.original));
    EXPECT_FALSE(captionOnly.steps[3].isSkipped);

    const CaptureSession nameAndSkip =
        set.applying({DocumentChangeID::documentName(), DocumentChangeID::visibility(review.b)}, review.original);
    EXPECT_EQ(nameAndSkip.name, "Set up the printer");
    EXPECT_EQ(nameAndSkip.nameIntelligenceSource, IntelligenceSource::cloud);
    EXPECT_TRUE(nameAndSkip.steps[3].isSkipped);
    EXPECT_EQ(nameAndSkip.steps[2].title, "Click A");

    const CaptureSession everything = set.applying(set.allIDs(), review.original);
    EXPECT_EQ(titlesOf(everything), titlesOf(review.proposed));
    EXPECT_EQ(everything.steps, review.proposed.steps);
}

TEST(DocumentChangeSet, AcceptedOrderPutsStepsTheProposalLacksLast)
{
    const Review review;
    const DocumentChangeSet set(review.original, review.proposed);
    CaptureSession edited = review.original;
    edited.steps.insert(edited.steps.begin(), step("Added by the author"));

    const CaptureSession reordered = set.applying({DocumentChangeID::order()}, edited);
    EXPECT_EQ(titlesOf(reordered),
              (QStringList{"Before you start", "Setup", "Click C", "Click A", "Click B", "Added by the author"}));
}

} // namespace
