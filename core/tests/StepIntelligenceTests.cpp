#include "ModelTestSupport.h"
#include "StepIntelligence.h"
#include "StepOutcomeEvidence.h"
#include "StepVisualEvidence.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

#include <limits>

using namespace qv;
using qv::test::failsToDecode;
using qv::test::keysOf;
using qv::test::parseJson;
using Evidence = IntelligenceEvidenceSource;

namespace {

StepIntelligence intelligence(double confidence, std::vector<Evidence> sources = {})
{
    return StepIntelligence(IntelligenceSource::local, confidence, std::nullopt, std::nullopt, std::nullopt,
                            std::nullopt, std::move(sources));
}

} // namespace

TEST(StepIntelligence, ConstructorClampsConfidenceAndNormalisesSources)
{
    const std::pair<double, double> confidences[] = {{1.7, 1},
                                                     {-0.2, 0},
                                                     {0, 0},
                                                     {0.35, 0.35},
                                                     {1, 1},
                                                     {std::numeric_limits<double>::quiet_NaN(), 0},
                                                     {std::numeric_limits<double>::infinity(), 1},
                                                     {-std::numeric_limits<double>::infinity(), 0}};
    for (const auto& [given, stored] : confidences)
        EXPECT_EQ(intelligence(given).confidence, stored) << given;

    EXPECT_EQ(intelligence(1, {Evidence::author, Evidence::visualSample, Evidence::accessibility, Evidence::author})
                  .evidenceSources,
              (std::vector{Evidence::accessibility, Evidence::author, Evidence::visualSample}));
    // Every case at once comes out in code-point order of the names.
    constexpr auto every = allCases<Evidence>();
    EXPECT_EQ(intelligence(1, {every.begin(), every.end()}).evidenceSources,
              (std::vector{Evidence::accessibility, Evidence::author, Evidence::capturedAction, Evidence::modelInference,
                           Evidence::temporalFrames, Evidence::visualDifference, Evidence::visualSample}));
}

TEST(StepIntelligence, AttributedToAuthor)
{
    const QUuid x = QUuid::createUuid();
    const StepIntelligence cloud(IntelligenceSource::cloud, 0.4, "old reason", "the field", "it opened",
                                 StepFlowRelation{StepFlowRelationKind::duplicates, x},
                                 {Evidence::modelInference, Evidence::capturedAction});
    const StepIntelligence edited = cloud.attributedToAuthor("Edited by you");
    EXPECT_EQ(edited.source, IntelligenceSource::author);
    EXPECT_EQ(edited.confidence, 1);
    EXPECT_EQ(edited.reason, "Edited by you");
    EXPECT_EQ(edited.actionTarget, "the field");
    EXPECT_EQ(edited.observedResult, "it opened");
    EXPECT_EQ(edited.flowRelation, (StepFlowRelation{StepFlowRelationKind::duplicates, x}));
    EXPECT_EQ(edited.evidenceSources, (std::vector{Evidence::author, Evidence::capturedAction, Evidence::modelInference}));
    EXPECT_EQ(cloud.source, IntelligenceSource::cloud); // the receiver stays

    EXPECT_EQ(cloud.attributedToAuthor(std::nullopt).reason, std::nullopt);
    EXPECT_EQ(edited.attributedToAuthor("again").evidenceSources, edited.evidenceSources); // author once
}

TEST(StepIntelligence, ReaderClampsAndNormalises)
{
    const StepIntelligence read = StepIntelligence::fromJson(parseJson(R"({"source": "local", "confidence": 2})"));
    EXPECT_EQ(read, intelligence(1));
    EXPECT_EQ(keysOf(read.toJson()), QStringList({"confidence", "evidenceSources", "source"}));
    EXPECT_EQ(read.toJson()["evidenceSources"].toArray(), QJsonArray());

    EXPECT_EQ(StepIntelligence::fromJson(parseJson(
                  R"({"source": "cloud", "confidence": -1, "evidenceSources": ["author", "author", "accessibility"]})")),
              StepIntelligence(IntelligenceSource::cloud, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               {Evidence::accessibility, Evidence::author}));

    for (const char* bad : {R"({"source": "local"})", R"({"source": "human", "confidence": 1})",
                            R"({"source": "local", "confidence": "high"})",
                            R"({"source": "local", "confidence": 1, "evidenceSources": ["guess"]})",
                            R"({"source": "local", "confidence": 1, "reason": 3})",
                            R"({"source": "local", "confidence": 1, "flowRelation": {"relatedStepID": null}})"})
        EXPECT_TRUE(failsToDecode([&] { StepIntelligence::fromJson(parseJson(bad)); })) << bad;
}

TEST(StepIntelligence, FlowRelationJson)
{
    EXPECT_EQ(StepFlowRelation::fromJson(parseJson(R"({"kind": "starts"})")),
              (StepFlowRelation{StepFlowRelationKind::starts, std::nullopt}));
    const StepFlowRelation related{StepFlowRelationKind::navigationFor, QUuid::createUuid()};
    EXPECT_EQ(related.toJson()["relatedStepID"].toString(), uuidText(*related.relatedStepID));
    EXPECT_EQ(StepFlowRelation::fromJson(related.toJson()), related);
    EXPECT_TRUE(failsToDecode([] { StepFlowRelation::fromJson(parseJson(R"({"kind": "starts", "relatedStepID": "x"})")); }));
}

TEST(StepEvidence, ConstructorsClampWhileReadersKeepWhatIsStored)
{
    EXPECT_EQ(VisualEvidenceFrame("f.png", -2, VisualEvidenceSource::recording, 1.5).confidence, 1);
    EXPECT_EQ(VisualEvidenceFrame("f.png", -2, VisualEvidenceSource::recording, std::nan("")).confidence, 0);
    const VisualEvidenceFrame read = VisualEvidenceFrame::fromJson(
        parseJson(R"({"fileName": "f.png", "recordingTime": -2, "source": "liveBuffer", "confidence": 1.5})"));
    EXPECT_EQ(read.confidence, 1.5);
    EXPECT_EQ(read.recordingTime, -2);
    EXPECT_EQ(read.source, VisualEvidenceSource::liveBuffer);

    using Source = OutcomeEvidenceSource;
    const StepOutcomeEvidence built(OutcomeEvidenceKind::visualChange, std::nullopt, 3,
                                    {Source::visual, Source::accessibility, Source::visual}, -1);
    EXPECT_EQ(built.changedPixelRatio, 1);
    EXPECT_EQ(built.confidence, 0);
    EXPECT_EQ(built.sources, (std::vector{Source::accessibility, Source::visual}));
    const StepOutcomeEvidence stored = StepOutcomeEvidence::fromJson(parseJson(
        R"({"kind": "visualChange", "changedPixelRatio": 3, "sources": ["visual", "accessibility", "visual"],
            "confidence": -1, "changedRegion": [[1, 2], [3, 4]]})"));
    EXPECT_EQ(stored.changedPixelRatio, 3);
    EXPECT_EQ(stored.confidence, -1);
    EXPECT_EQ(stored.sources, (std::vector{Source::visual, Source::accessibility, Source::visual}));
    EXPECT_EQ(stored.changedRegion, QRectF(1, 2, 3, 4));
    EXPECT_EQ(StepOutcomeEvidence::fromJson(stored.toJson()), stored);
}

TEST(StepEvidence, RecordsReadStrictly)
{
    EXPECT_EQ(StepVisualEvidence::fromJson(parseJson("{}")), StepVisualEvidence());
    EXPECT_EQ(StepVisualEvidence().toJson().toObject(), QJsonObject());
    const StepVisualEvidence evidence = *qv::test::fullyFilledStep().visualEvidence;
    EXPECT_EQ(StepVisualEvidence::fromJson(evidence.toJson()), evidence);

    const char* const badFrames[] = {
        R"({"recordingTime": 1, "source": "recording", "confidence": 1})",
        R"({"fileName": "f.png", "source": "recording", "confidence": 1})",
        R"({"fileName": "f.png", "recordingTime": 1, "source": "screen", "confidence": 1})",
        R"({"fileName": "f.png", "recordingTime": 1, "source": "recording", "confidence": null})",
    };
    for (const char* bad : badFrames)
        EXPECT_TRUE(failsToDecode([&] { VisualEvidenceFrame::fromJson(parseJson(bad)); })) << bad;
    EXPECT_TRUE(failsToDecode([] { StepVisualEvidence::fromJson(parseJson(R"({"before": 1})")); }));

    const char* const badOutcomes[] = {
        R"({"changedPixelRatio": 0, "sources": [], "confidence": 1})",
        R"({"kind": "changed", "changedPixelRatio": 0, "sources": [], "confidence": 1})",
        R"({"kind": "navigation", "sources": [], "confidence": 1})",
        R"({"kind": "navigation", "changedPixelRatio": 0, "confidence": 1})",
        R"({"kind": "navigation", "changedPixelRatio": 0, "sources": [], "confidence": 1, "changedRegion": "all"})",
    };
    for (const char* bad : badOutcomes)
        EXPECT_TRUE(failsToDecode([&] { StepOutcomeEvidence::fromJson(parseJson(bad)); })) << bad;
}
