#include "DocumentPlan.h"

namespace qv {

StepPlanningResult StepPlanningResult::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .stepID = reader.required<QUuid>(QStringLiteral("stepID")),
        .decision = reader.required<PlanningDecision>(QStringLiteral("decision")),
        .confidence = reader.required<double>(QStringLiteral("confidence")),
        .generatedCaption = reader.required<bool>(QStringLiteral("generatedCaption")),
    };
}

json::Value StepPlanningResult::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("stepID"), stepID)
        .set(QStringLiteral("decision"), decision)
        .set(QStringLiteral("confidence"), confidence)
        .set(QStringLiteral("generatedCaption"), generatedCaption);
    return writer.object();
}

} // namespace qv
