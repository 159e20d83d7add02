#include "StepIntelligence.h"

#include "EvidenceValues.h"

namespace qv {

StepFlowRelation StepFlowRelation::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .kind = reader.required<StepFlowRelationKind>(QStringLiteral("kind")),
        .relatedStepID = reader.optional<QUuid>(QStringLiteral("relatedStepID")),
    };
}

json::Value StepFlowRelation::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("kind"), kind).setIfPresent(QStringLiteral("relatedStepID"), relatedStepID);
    return writer;
}

StepIntelligence::StepIntelligence(IntelligenceSource source, double confidence, std::optional<QString> reason,
                                   std::optional<QString> actionTarget, std::optional<QString> observedResult,
                                   std::optional<StepFlowRelation> flowRelation,
                                   std::vector<IntelligenceEvidenceSource> evidenceSources)
    : source(source),
      confidence(clampedToUnitRange(confidence)),
      reason(std::move(reason)),
      actionTarget(std::move(actionTarget)),
      observedResult(std::move(observedResult)),
      flowRelation(std::move(flowRelation)),
      evidenceSources(normalisedSources(std::move(evidenceSources)))
{
}

StepIntelligence StepIntelligence::attributedToAuthor(std::optional<QString> newReason) const
{
    std::vector<IntelligenceEvidenceSource> sources = evidenceSources;
    sources.push_back(IntelligenceEvidenceSource::author);
    return StepIntelligence(IntelligenceSource::author, 1, std::move(newReason), actionTarget, observedResult,
                            flowRelation, std::move(sources));
}

StepIntelligence StepIntelligence::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    // Evaluated in order so that a failure names the first bad key.
    auto source = reader.required<IntelligenceSource>(QStringLiteral("source"));
    auto confidence = reader.required<double>(QStringLiteral("confidence"));
    auto reason = reader.optional<QString>(QStringLiteral("reason"));
    auto actionTarget = reader.optional<QString>(QStringLiteral("actionTarget"));
    auto observedResult = reader.optional<QString>(QStringLiteral("observedResult"));
    auto flowRelation = reader.optional<StepFlowRelation>(QStringLiteral("flowRelation"));
    auto evidenceSources = reader.optional<std::vector<IntelligenceEvidenceSource>>(
        QStringLiteral("evidenceSources"), std::vector<IntelligenceEvidenceSource>());
    return StepIntelligence(source, confidence, std::move(reason), std::move(actionTarget),
                            std::move(observedResult), std::move(flowRelation), std::move(evidenceSources));
}

json::Value StepIntelligence::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("source"), source)
        .set(QStringLiteral("confidence"), confidence)
        .setIfPresent(QStringLiteral("reason"), reason)
        .setIfPresent(QStringLiteral("actionTarget"), actionTarget)
        .setIfPresent(QStringLiteral("observedResult"), observedResult)
        .setIfPresent(QStringLiteral("flowRelation"), flowRelation)
        .set(QStringLiteral("evidenceSources"), evidenceSources);
    return writer;
}

} // namespace qv
