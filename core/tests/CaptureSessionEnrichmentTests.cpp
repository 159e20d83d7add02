#include "CaptureSessionEnrichment.h"
#include "ModelTestSupport.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::utcDate;

namespace {

const QDateTime kNow = utcDate(2026, 3, 9, 15, 0, 0);

CaptureStep capturedStep(int number)
{
    const QString n = QString::number(number);
    return {
        .id = QUuid::createUuid(),
        .kind = ActionKind::click,
        .capturedAt = utcDate(2026, 3, 9, 14, 0, number),
        .recordingTime = number * 1.5,
        .screenshotFile = "step-000" + n + ".png",
        .title = "Title " + n,
        .caption = "Caption " + n,
        .intelligence = StepIntelligence(IntelligenceSource::local, 0.5, "captured", std::nullopt, std::nullopt,
                                         std::nullopt, {}),
        .annotations = {Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::arrow}},
    };
}

CaptureSession capturedSession(int stepCount)
{
    CaptureSession session{
        .id = QUuid::createUuid(),
        .name = "Quillora 2026-03-09 14.00.00",
        .createdAt = utcDate(2026, 3, 9, 14, 0, 0),
        .updatedAt = utcDate(2026, 3, 9, 14, 5, 0),
        .mode = CaptureMode::screenRecording,
        .recordingFile = "recording.mov",
        .recordingDuration = 20,
        .tags = {"onboarding"},
    };
    for (int i = 1; i <= stepCount; ++i)
        session.steps.push_back(capturedStep(i));
    return session;
}

// What the background work makes of a session: every mergeable field changed, steps reversed.
CaptureSession enrichedFrom(CaptureSession session)
{
    for (CaptureStep& step : session.steps) {
        step.title = "Planned " + step.title;
        step.caption = "Planned " + step.caption;
        step.isSkipped = !step.isSkipped;
        step.intelligence = StepIntelligence(IntelligenceSource::cloud, 0.9, "planned", std::nullopt, std::nullopt,
                                             std::nullopt, {IntelligenceEvidenceSource::modelInference});
        step.annotations.push_back(Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::redaction,
                                              .requiresPrivacyReview = true});
        step.visualEvidence = StepVisualEvidence{
            .after = VisualEvidenceFrame("after.png", 2, VisualEvidenceSource::recording, 0.8)};
        step.outcomeEvidence = StepOutcomeEvidence(OutcomeEvidenceKind::navigation, std::nullopt, 0.3,
                                                   {OutcomeEvidenceSource::visual}, 0.7);
        // Fields the merge never takes.
        step.framingTightness = 5;
        step.kind = ActionKind::doubleClick;
    }
    std::reverse(session.steps.begin(), session.steps.end());
    session.name = "Planned name";
    session.nameIntelligenceSource = IntelligenceSource::cloud;
    session.recordingDuration = 21.5;
    session.tags = {"planned"};
    session.isPinned = true;
    return session;
}

const CaptureStep& stepWithID(const CaptureSession& session, const QUuid& id)
{
    const auto found = std::find_if(session.steps.begin(), session.steps.end(),
                                    [&](const CaptureStep& step) { return step.id == id; });
    EXPECT_NE(found, session.steps.end());
    return *found;
}

// The manifest text, readable in a failure message.
QString manifest(const CaptureSession& session)
{
    return QString::fromUtf8(json::toPrettyJson(session.toJson()));
}

std::vector<QUuid> stepIDs(const CaptureSession& session)
{
    std::vector<QUuid> ids;
    for (const CaptureStep& step : session.steps)
        ids.push_back(step.id);
    return ids;
}

// The step as the merge should leave it when it takes every enriched value.
CaptureStep fullyEnriched(const CaptureStep& current, const CaptureStep& enriched)
{
    CaptureStep expected = current;
    expected.title = enriched.title;
    expected.caption = enriched.caption;
    expected.isSkipped = enriched.isSkipped;
    expected.intelligence = enriched.intelligence;
    expected.annotations = enriched.annotations;
    expected.visualEvidence = enriched.visualEvidence;
    expected.outcomeEvidence = enriched.outcomeEvidence;
    return expected;
}

} // namespace

TEST(CaptureSessionEnrichment, AnotherSessionLeavesCurrentUntouched)
{
    const CaptureSession current = capturedSession(2);
    CaptureSession other = enrichedFrom(current);
    other.id = QUuid::createUuid();

    for (const auto& [baseline, enriched] : {std::pair{other, enrichedFrom(current)}, std::pair{current, other}}) {
        const CaptureSession result = CaptureSessionEnrichment::merge(current, baseline, enriched, kNow);
        EXPECT_EQ(manifest(result), manifest(current));
        EXPECT_EQ(result.updatedAt, current.updatedAt);
    }
}

TEST(CaptureSessionEnrichment, UntouchedSessionTakesEveryEnrichedValueAndOrder)
{
    CaptureSession baseline = capturedSession(3);
    // A step without intelligence is not the author's; an enrichment without it still replaces it.
    baseline.steps[0].intelligence = std::nullopt;
    CaptureSession enriched = enrichedFrom(baseline);
    for (CaptureStep& step : enriched.steps) {
        if (step.id == baseline.steps[1].id)
            step.intelligence = std::nullopt;
    }

    const CaptureSession result = CaptureSessionEnrichment::merge(baseline, baseline, enriched, kNow);

    CaptureSession expected = baseline;
    expected.steps.clear();
    for (const CaptureStep& enrichedStep : enriched.steps)
        expected.steps.push_back(fullyEnriched(stepWithID(baseline, enrichedStep.id), enrichedStep));
    expected.name = enriched.name;
    expected.nameIntelligenceSource = enriched.nameIntelligenceSource;
    expected.recordingDuration = enriched.recordingDuration;
    expected.updatedAt = kNow;
    EXPECT_EQ(manifest(result), manifest(expected));
    EXPECT_EQ(stepIDs(result), stepIDs(enriched));
}

TEST(CaptureSessionEnrichment, EachFieldGroupKeepsTheAuthorsEdit)
{
    const CaptureSession baseline = capturedSession(7);
    const CaptureSession enriched = enrichedFrom(baseline);
    CaptureSession current = baseline;
    auto& retitled = current.steps[0];
    retitled.title = "Author title";
    auto& toggled = current.steps[1];
    toggled.isSkipped = true;
    auto& authorOwned = current.steps[2];
    authorOwned.intelligence->source = IntelligenceSource::author;
    auto& newScreenshot = current.steps[3];
    newScreenshot.screenshotFile = "frame-edited.png";
    auto& newFrameTime = current.steps[4];
    newFrameTime.recordingTime = 9.75;
    auto& markedUp = current.steps[5];
    markedUp.annotations.push_back(Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::badge});
    auto& recaptioned = current.steps[6];
    recaptioned.caption = "Author caption";
    recaptioned.visualEvidence = StepVisualEvidence{};

    const CaptureSession result = CaptureSessionEnrichment::merge(current, baseline, enriched, kNow);

    const auto check = [&](const CaptureStep& edited, const std::function<void(CaptureStep&)>& keepAuthors) {
        CaptureStep expected = fullyEnriched(edited, stepWithID(enriched, edited.id));
        keepAuthors(expected);
        EXPECT_EQ(stepWithID(result, edited.id), expected) << edited.title.toStdString();
    };
    check(retitled, [&](CaptureStep& step) { step.title = retitled.title; });
    check(toggled, [&](CaptureStep& step) {
        step.isSkipped = toggled.isSkipped;
        step.intelligence = toggled.intelligence;
    });
    // Texts and the skip decision stay the author's; the picture's marks and evidence still come.
    check(authorOwned, [&](CaptureStep& step) {
        step.title = authorOwned.title;
        step.caption = authorOwned.caption;
        step.isSkipped = authorOwned.isSkipped;
        step.intelligence = authorOwned.intelligence;
    });
    // Another picture: marks and evidence stay as they were, though they equal the baseline's.
    for (const CaptureStep* repictured : {&newScreenshot, &newFrameTime}) {
        check(*repictured, [&](CaptureStep& step) {
            step.annotations = repictured->annotations;
            step.visualEvidence = repictured->visualEvidence;
            step.outcomeEvidence = repictured->outcomeEvidence;
        });
    }
    // Marks, visual evidence and outcome are judged one by one.
    check(markedUp, [&](CaptureStep& step) { step.annotations = markedUp.annotations; });
    check(recaptioned, [&](CaptureStep& step) {
        step.caption = recaptioned.caption;
        step.visualEvidence = recaptioned.visualEvidence;
    });
    EXPECT_EQ(result.updatedAt, kNow);
}

// A step whose password fields were never known is left to the author's review by the background
// work: that holds in the merge also where the author's own marks keep the work's out.
TEST(CaptureSessionEnrichment, AnUnfinishedPasswordFieldSearchTheWorkSettledIsSettled)
{
    CaptureSession baseline = capturedSession(2);
    for (CaptureStep& step : baseline.steps) {
        step.displayFrame = QRectF(10, 20, 100, 50);
        step.scaleFactor = 2;
        step.isSecureFieldSearchUnfinished = true;
    }
    CaptureSession enriched = baseline;
    const QRectF picture(0, 0, 200, 100);
    for (CaptureStep& step : enriched.steps) {
        step.isSecureFieldSearchUnfinished = false;
        step.annotations.push_back(Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::redaction,
                                              .start = picture.topLeft(), .end = picture.bottomRight(),
                                              .requiresPrivacyReview = true});
    }
    CaptureSession current = baseline;
    current.steps[1].annotations.push_back(Annotation{.id = QUuid::createUuid(), .kind = AnnotationKind::badge});

    const CaptureSession result = CaptureSessionEnrichment::merge(current, baseline, enriched, kNow);
    EXPECT_EQ(result.steps[0].annotations, enriched.steps[0].annotations);
    const CaptureStep& markedUp = result.steps[1];
    ASSERT_EQ(markedUp.annotations.size(), 3u);
    EXPECT_EQ(markedUp.annotations[1].kind, AnnotationKind::badge) << "the author's mark stays";
    EXPECT_EQ(markedUp.annotations[2].frame(), picture);
    EXPECT_TRUE(markedUp.annotations[2].requiresPrivacyReview);
    for (const CaptureStep& step : result.steps)
        EXPECT_FALSE(step.isSecureFieldSearchUnfinished);
}

TEST(CaptureSessionEnrichment, CanonicallyEqualTextsCountAsUnchanged)
{
    CaptureSession baseline = capturedSession(1);
    baseline.name = QString::fromUtf8("Caf\u00e9");
    baseline.steps[0].title = QString::fromUtf8("R\u00e9sum\u00e9");
    baseline.steps[0].annotations[0].text = QString::fromUtf8("\u00e9");
    baseline.steps[0].screenshotFile = QString::fromUtf8("\u00e9.png");
    const CaptureSession enriched = enrichedFrom(baseline);
    CaptureSession current = baseline;
    current.name = QString::fromUtf8("Cafe\u0301");
    current.steps[0].title = QString::fromUtf8("Re\u0301sume\u0301");
    current.steps[0].annotations[0].text = QString::fromUtf8("e\u0301");
    current.steps[0].screenshotFile = QString::fromUtf8("e\u0301.png");

    const CaptureSession result = CaptureSessionEnrichment::merge(current, baseline, enriched, kNow);

    EXPECT_EQ(result.name, enriched.name);
    EXPECT_EQ(result.steps[0].title, enriched.steps[0].title);
    EXPECT_EQ(result.steps[0].annotations, enriched.steps[0].annotations);
}

TEST(CaptureSessionEnrichment, NameAndDurationFollowTheSameRule)
{
    const CaptureSession baseline = capturedSession(1);
    const CaptureSession enriched = enrichedFrom(baseline);

    CaptureSession renamed = baseline;
    renamed.name = "Author name";
    renamed.recordingDuration = std::nullopt;
    CaptureSession authorNamed = baseline;
    authorNamed.nameIntelligenceSource = IntelligenceSource::author;

    for (const CaptureSession& current : {renamed, authorNamed}) {
        const CaptureSession result = CaptureSessionEnrichment::merge(current, baseline, enriched, kNow);
        EXPECT_EQ(result.name, current.name);
        EXPECT_EQ(result.nameIntelligenceSource, current.nameIntelligenceSource);
    }
    EXPECT_EQ(CaptureSessionEnrichment::merge(renamed, baseline, enriched, kNow).recordingDuration, std::nullopt);
    EXPECT_EQ(CaptureSessionEnrichment::merge(authorNamed, baseline, enriched, kNow).recordingDuration,
              enriched.recordingDuration);
}

TEST(CaptureSessionEnrichment, ChangedStepSetsKeepTheCurrentOrderAndSteps)
{
    const CaptureSession baseline = capturedSession(3);
    const CaptureSession enriched = enrichedFrom(baseline);

    CaptureSession added = baseline;
    const CaptureStep authorsNote = CaptureStep::textBlock(ActionKind::note, "Note", "", QUuid::createUuid());
    added.steps.insert(added.steps.begin() + 1, authorsNote);
    CaptureSession deleted = baseline;
    deleted.steps.erase(deleted.steps.begin() + 1);
    CaptureSession reordered = baseline;
    std::swap(reordered.steps[0], reordered.steps[1]);

    for (const CaptureSession& current : {added, deleted, reordered}) {
        const CaptureSession result = CaptureSessionEnrichment::merge(current, baseline, enriched, kNow);
        ASSERT_EQ(stepIDs(result), stepIDs(current));
        for (const CaptureStep& step : result.steps) {
            if (step.id == authorsNote.id)
                EXPECT_EQ(step, authorsNote);
            else
                EXPECT_EQ(step.title, stepWithID(enriched, step.id).title);
        }
    }

    // The enriched list lacks a step or holds one more: the order stays, nothing is added, and the
    // step the enrichment lacks stays as it is.
    CaptureSession fewer = enriched;
    const QUuid lacking = fewer.steps.back().id;
    fewer.steps.pop_back();
    CaptureSession more = enriched;
    more.steps.push_back(capturedStep(9));
    for (const CaptureSession& other : {fewer, more}) {
        const CaptureSession result = CaptureSessionEnrichment::merge(baseline, baseline, other, kNow);
        EXPECT_EQ(stepIDs(result), stepIDs(baseline));
    }
    EXPECT_EQ(stepWithID(CaptureSessionEnrichment::merge(baseline, baseline, fewer, kNow), lacking),
              stepWithID(baseline, lacking));
}

TEST(CaptureSessionEnrichment, RepeatedIdsNeitherLoseNorRepeatSteps)
{
    CaptureSession baseline = capturedSession(2);
    baseline.steps.push_back(baseline.steps[0]);
    const CaptureSession enriched = enrichedFrom(baseline);

    const CaptureSession result = CaptureSessionEnrichment::merge(baseline, baseline, enriched, kNow);

    EXPECT_EQ(stepIDs(result), stepIDs(baseline));
    // Each step merges with the first enriched step of its id.
    const CaptureStep& firstEnriched = stepWithID(enriched, baseline.steps[0].id);
    EXPECT_EQ(result.steps[0].title, firstEnriched.title);
    EXPECT_EQ(result.steps[2].title, firstEnriched.title);

    // Only the enrichment repeats an id: the same set of ids, but no order to follow.
    const CaptureSession unique = capturedSession(2);
    CaptureSession repeating = enrichedFrom(unique);
    repeating.steps.push_back(repeating.steps[0]);
    EXPECT_EQ(stepIDs(CaptureSessionEnrichment::merge(unique, unique, repeating, kNow)), stepIDs(unique));
}
