#include "StepOutcomeEvidence.h"

#include "EvidenceValues.h"

namespace qv {

StepOutcomeEvidence::StepOutcomeEvidence(OutcomeEvidenceKind kind, std::optional<QRectF> changedRegion,
                                         double changedPixelRatio, std::vector<OutcomeEvidenceSource> sources,
                                         double confidence)
    : kind(kind),
      changedRegion(changedRegion),
      changedPixelRatio(clampedToUnitRange(changedPixelRatio)),
      sources(normalisedSources(std::move(sources))),
      confidence(clampedToUnitRange(confidence))
{
}

StepOutcomeEvidence StepOutcomeEvidence::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    const auto kind = reader.required<OutcomeEvidenceKind>(QStringLiteral("kind"));
    const auto changedRegion = reader.optional<QRectF>(QStringLiteral("changedRegion"));
    const auto changedPixelRatio = reader.required<double>(QStringLiteral("changedPixelRatio"));
    auto sources = reader.required<std::vector<OutcomeEvidenceSource>>(QStringLiteral("sources"));
    const auto confidence = reader.required<double>(QStringLiteral("confidence"));
    StepOutcomeEvidence evidence(kind, changedRegion, changedPixelRatio, {}, confidence);
    // As stored: no clamping, repeats and order kept.
    evidence.changedPixelRatio = changedPixelRatio;
    evidence.sources = std::move(sources);
    evidence.confidence = confidence;
    return evidence;
}

json::Value StepOutcomeEvidence::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("kind"), kind)
        .setIfPresent(QStringLiteral("changedRegion"), changedRegion)
        .set(QStringLiteral("changedPixelRatio"), changedPixelRatio)
        .set(QStringLiteral("sources"), sources)
        .set(QStringLiteral("confidence"), confidence);
    return writer;
}

} // namespace qv
