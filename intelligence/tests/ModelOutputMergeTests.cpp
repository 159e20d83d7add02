#include "ModelOutputMerge.h"

#include "StepSemanticSummary.h"

#include <gtest/gtest.h>

using namespace qv;
using Source = IntelligenceEvidenceSource;
using Relation = StepFlowRelationKind;

namespace {

QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

CaptureStep captured(const char* label, ActionKind kind = ActionKind::click)
{
    return {.id = QUuid::createUuid(), .kind = kind, .target = {.label = label, .role = "AXButton", .appName = "Editor"},
            .title = QStringLiteral("Click ") + label};
}

CaptureStep note()
{
    return CaptureStep::textBlock(ActionKind::note, "Read this", "", QUuid::createUuid());
}

CaptureSession sessionOf(std::vector<CaptureStep> steps, QString name = "Quillora 2026-03-09 14.00.00",
                         std::optional<IntelligenceSource> nameSource = std::nullopt)
{
    return {.id = QUuid::createUuid(), .name = std::move(name), .nameIntelligenceSource = nameSource,
            .steps = std::move(steps)};
}

ModelOutput::Step entry(const CaptureStep& step)
{
    return {.id = step.id};
}

StepIntelligence intelligence(IntelligenceSource source, std::optional<StepFlowRelation> relation = std::nullopt,
                              std::vector<Source> sources = {Source::accessibility})
{
    return StepIntelligence(source, 0.4, QStringLiteral("before"), QStringLiteral("old target"),
                            QStringLiteral("old result"), relation, std::move(sources));
}

const CaptureStep& stepWithID(const CaptureSession& session, const QUuid& id)
{
    return *std::find_if(session.steps.begin(), session.steps.end(), [&](const CaptureStep& s) { return s.id == id; });
}

std::vector<QUuid> order(const std::vector<CaptureStep>& steps)
{
    std::vector<QUuid> ids;
    for (const CaptureStep& step : steps)
        ids.push_back(step.id);
    return ids;
}

} // namespace

TEST(ModelOutputMerge, RenamesOnlyDefaultAndLocallySuggestedNames)
{
    const ModelOutput padded{.documentTitle = text("  Export a report \n"), .steps = {}};
    const struct {
        const char* name;
        CaptureSession session;
        QString expected;
    } cases[] = {
        {"default name", sessionOf({}), "Export a report"},
        {"former product's default name", sessionOf({}, "Vantrell 2024-01-01 09.00.00"), "Export a report"},
        {"local suggestion", sessionOf({}, "Editor", IntelligenceSource::local), "Export a report"},
        {"cloud name with a default prefix", sessionOf({}, "Quillora 1", IntelligenceSource::cloud),
         "Export a report"},
        {"cloud name", sessionOf({}, "Reports", IntelligenceSource::cloud), "Reports"},
        {"author's name, even with a default prefix", sessionOf({}, "Quillora setup", IntelligenceSource::author),
         "Quillora setup"},
        {"nobody's name", sessionOf({}, "My guide"), "My guide"},
    };
    for (const auto& test : cases) {
        const CaptureSession refined = ModelOutputMerge::applying(padded, test.session, {});
        EXPECT_EQ(refined.name, test.expected) << test.name;
        EXPECT_EQ(refined.nameIntelligenceSource,
                  test.expected == test.session.name ? test.session.nameIntelligenceSource : IntelligenceSource::cloud)
            << test.name;
    }

    const CaptureSession session = sessionOf({});
    EXPECT_EQ(ModelOutputMerge::applying({.documentTitle = QString(150, u'n'), .steps = {}}, session, {}).name,
              QString(120, u'n'));
    EXPECT_EQ(ModelOutputMerge::applying({.documentTitle = " \n", .steps = {}}, session, {}).name, session.name);
}

TEST(ModelOutputMerge, AppliesWordingAndDecisionsWithinWhatTheEvidenceAllows)
{
    CaptureStep kept = captured("Save");
    CaptureStep skipped = captured("Open");
    skipped.isSkipped = true;
    CaptureStep untouched = captured("Close");
    untouched.isSkipped = true;
    CaptureStep authored = captured("Print");
    authored.intelligence = intelligence(IntelligenceSource::author);
    CaptureStep noOp = captured("General");
    noOp.target.role = "AXRadioButton";
    noOp.target.isSelected = true;
    noOp.intelligence = intelligence(IntelligenceSource::local);
    const CaptureSession session = sessionOf({kept, skipped, untouched, authored, noOp});

    ModelOutput output;
    output.steps = {entry(kept), entry(skipped), entry(untouched), entry(authored), entry(noOp)};
    output.steps[0].title = text(" Save the report\n");
    output.steps[0].caption = QString(1200, u'c');
    output.steps[0].keep = false;
    output.steps[0].confidence = 1.7;
    output.steps[1].title = " ";
    output.steps[1].keep = true;
    output.steps[1].confidence = -0.2;
    output.steps[3].title = "Overwritten";
    output.steps[3].keep = false;
    output.steps[4].title = "Pick General";
    output.steps[4].caption = "Already there.";
    output.steps[4].keep = true;
    const CaptureSession refined = ModelOutputMerge::applying(output, session, {});

    const CaptureStep& save = refined.steps[0];
    EXPECT_EQ(save.title, "Save the report");
    EXPECT_EQ(save.caption, QString(1000, u'c'));
    EXPECT_TRUE(save.isSkipped);
    EXPECT_EQ(save.intelligence->source, IntelligenceSource::cloud);
    EXPECT_EQ(save.intelligence->confidence, 1);

    const CaptureStep& open = refined.steps[1];
    EXPECT_EQ(open.title, skipped.title) << "a blank title is ignored";
    EXPECT_FALSE(open.isSkipped) << "keep true restores a skipped step";
    EXPECT_EQ(open.intelligence->confidence, 0);

    EXPECT_TRUE(refined.steps[2].isSkipped) << "no keep leaves the decision";
    EXPECT_EQ(refined.steps[2].intelligence->confidence, 0.8);

    EXPECT_EQ(refined.steps[3], authored) << "the author's step is never touched";

    const CaptureStep& general = refined.steps[4];
    EXPECT_EQ(general.title, "Pick General");
    EXPECT_EQ(general.caption, "Already there.");
    EXPECT_TRUE(general.isSkipped) << "a confirmed no-op stays skipped whatever the model says";
    EXPECT_EQ(general.intelligence, noOp.intelligence);
}

TEST(ModelOutputMerge, NeverAppliesAnEntryToANoteOrSection)
{
    // Notes and sections are never sent; an entry naming one comes from a confused or hostile answer.
    const CaptureStep first = captured("Save");
    const CaptureStep notes[] = {note(), CaptureStep::textBlock(ActionKind::section, "Part two", "", QUuid::createUuid())};
    for (const CaptureStep& authored : notes) {
        const CaptureSession session = sessionOf({first, authored});
        ModelOutput output;
        output.steps = {entry(authored), entry(first)};
        output.steps[0].title = "Rewritten";
        output.steps[0].caption = "Hidden";
        output.steps[0].keep = false;
        output.steps[0].reason = "Not needed.";
        const CaptureSession refined = ModelOutputMerge::applying(output, session, {});
        ASSERT_EQ(refined.steps.size(), 2u);
        EXPECT_EQ(refined.steps[1], authored) << toString(authored.kind).toStdString();
    }
}

TEST(ModelOutputMerge, StatesResultsOnlyWithEvidenceAndCitesOnlyAllowedSources)
{
    CaptureStep plain = captured("Save");
    CaptureStep sampled = captured("Open");
    CaptureStep inconclusive = captured("Close");
    inconclusive.outcomeEvidence =
        StepOutcomeEvidence(OutcomeEvidenceKind::inconclusive, std::nullopt, 0, {OutcomeEvidenceSource::visual}, 0.35);
    CaptureStep remembered = captured("Print");
    remembered.intelligence = intelligence(IntelligenceSource::local, std::nullopt, {});
    const CaptureSession session = sessionOf({plain, sampled, inconclusive, remembered});

    ModelOutput output;
    for (const CaptureStep& step : session.steps) {
        ModelOutput::Step e = entry(step);
        e.observedResult = QString(600, u'r');
        e.evidenceSources = QStringList{"visualSample", "accessibility", "telepathy", "author"};
        e.reason = QString(300, u'w');
        output.steps.push_back(e);
    }
    output.steps[0].actionTarget = " \n";
    output.steps[3].evidenceSources = QStringList{"visualDifference"};
    const CaptureSession refined = ModelOutputMerge::applying(output, session, {sampled.id});

    const StepIntelligence& first = *refined.steps[0].intelligence;
    EXPECT_EQ(first.observedResult, std::nullopt) << "no outcome and no sample: no result, not even a local one";
    EXPECT_EQ(first.actionTarget, "") << "a blank action target is stored empty";
    EXPECT_EQ(first.reason, QString(240, u'w'));
    EXPECT_EQ(first.evidenceSources, (std::vector{Source::accessibility, Source::modelInference}));

    const StepIntelligence& second = *refined.steps[1].intelligence;
    EXPECT_EQ(second.observedResult, QString(500, u'r'));
    EXPECT_EQ(second.actionTarget, StepSemanticSummary::actionTarget(sampled));
    EXPECT_EQ(second.evidenceSources, (std::vector{Source::accessibility, Source::modelInference, Source::visualSample}));

    EXPECT_EQ(refined.steps[2].intelligence->observedResult, std::nullopt) << "inconclusive evidence is no evidence";

    const StepIntelligence& fourth = *refined.steps[3].intelligence;
    EXPECT_EQ(fourth.actionTarget, "old target");
    EXPECT_EQ(fourth.evidenceSources, std::vector{Source::modelInference})
        << "nothing allowed: the existing (empty) sources, then model inference";
}

TEST(ModelOutputMerge, KeepsOnlyValidRelationsAndChainsTheKeptSteps)
{
    CaptureStep a = captured("A"), s = captured("S"), b = captured("B"), c = captured("C");
    const CaptureStep n = note();
    s.intelligence = intelligence(IntelligenceSource::local, StepFlowRelation{Relation::doesNotAdvance, b.id});
    const CaptureSession session = sessionOf({a, s, n, b, c});
    const QSet<QUuid> capturedIDs{a.id, s.id, b.id, c.id};
    using Model = ModelOutput::FlowRelation;

    const struct {
        const char* name;
        std::optional<Model> relation;
        std::optional<StepFlowRelation> expected;
    } cases[] = {
        {"starts alone", Model{"starts", std::nullopt}, StepFlowRelation{Relation::starts, std::nullopt}},
        {"duplicates another step", Model{"duplicates", a.id}, StepFlowRelation{Relation::duplicates, a.id}},
        {"duplicates without a step", Model{"duplicates", std::nullopt}, std::nullopt},
        {"continues itself", Model{"continues", s.id}, std::nullopt},
        {"navigation for a note", Model{"navigationFor", n.id}, std::nullopt},
        {"unknown kind", Model{"Continues", a.id}, std::nullopt},
    };
    for (const auto& test : cases)
        EXPECT_EQ(ModelOutputMerge::validatedRelation(test.relation, s.id, capturedIDs), test.expected) << test.name;

    // The skipped step keeps the relation that explains it; the kept ones form one chain.
    ModelOutput output{.documentTitle = std::nullopt, .steps = {entry(a), entry(s), entry(b), entry(c)}};
    output.steps[0].flowRelation = Model{"duplicates", c.id};
    output.steps[1].keep = false;
    output.steps[1].flowRelation = Model{"duplicates", std::nullopt};
    const CaptureSession refined = ModelOutputMerge::applying(output, session, {});
    EXPECT_EQ(stepWithID(refined, a.id).intelligence->flowRelation, (StepFlowRelation{Relation::starts, std::nullopt}));
    EXPECT_EQ(stepWithID(refined, s.id).intelligence->flowRelation, s.intelligence->flowRelation);
    EXPECT_EQ(stepWithID(refined, b.id).intelligence->flowRelation, (StepFlowRelation{Relation::continues, a.id}));
    EXPECT_EQ(stepWithID(refined, c.id).intelligence->flowRelation, (StepFlowRelation{Relation::continues, b.id}));
}

TEST(ModelOutputMerge, ReordersOnlyWhenEveryCapturedStepIsListed)
{
    const CaptureStep a = captured("A"), n = note(), b = captured("B"), c = captured("C");
    const std::vector<CaptureStep> steps{a, n, b, c};
    const auto proposal = [](std::vector<QUuid> ids) {
        std::vector<ModelOutput::Step> entries;
        for (const QUuid& id : ids)
            entries.push_back({.id = id});
        return entries;
    };
    EXPECT_EQ(order(ModelOutputMerge::orderedSteps(steps, proposal({c.id, a.id, b.id}))),
              (std::vector{c.id, n.id, a.id, b.id}))
        << "the note keeps its place";
    EXPECT_EQ(order(ModelOutputMerge::orderedSteps(steps, proposal({c.id, a.id}))), order(steps));
    EXPECT_EQ(order(ModelOutputMerge::orderedSteps(steps, proposal({b.id, QUuid::createUuid(), a.id, b.id, n.id, c.id}))),
              (std::vector{b.id, n.id, a.id, c.id}))
        << "strangers and repeats are passed over";

    // Repeated step ids break the merge's assumptions; nothing may be lost.
    CaptureStep twin = a;
    twin.title = "twin";
    const std::vector<CaptureStep> repeated{a, twin, b};
    EXPECT_EQ(ModelOutputMerge::orderedSteps(repeated, proposal({b.id, a.id})).size(), 3u);
}

TEST(ModelOutputMerge, SummarisesWhatChanged)
{
    const CaptureStep a = captured("A"), b = captured("B"), c = captured("C");
    const CaptureSession sent = sessionOf({a, note(), b, c});
    CaptureSession refined = sent;
    refined.steps[0].title = "New A";
    refined.steps[2].title = "New B";
    std::swap(refined.steps[2], refined.steps[3]);
    EXPECT_EQ(ModelOutputMerge::changeSummary(sent, refined), "changed name 0, titles 2, captions 0, decisions 0, order 1");

    refined = sent;
    refined.steps[0].title = sent.steps[0].title + text("e\u0301");
    CaptureSession recomposed = refined;
    recomposed.steps[0].title = sent.steps[0].title + text("\u00E9");
    EXPECT_EQ(ModelOutputMerge::changeSummary(refined, recomposed),
              "changed name 0, titles 0, captions 0, decisions 0, order 0")
        << "the same text composed differently is no change";

    refined = sent;
    refined.name = "Export";
    refined.steps[1].caption = "Changed note";
    refined.steps[3].isSkipped = true;
    EXPECT_EQ(ModelOutputMerge::changeSummary(sent, refined), "changed name 1, titles 0, captions 1, decisions 1, order 0");
}
