#include "IntelligenceUsageSummary.h"

#include "ReferenceDateCoding.h"

namespace qv {

IntelligenceUsageSummary IntelligenceUsageSummary::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .planningRequests = reader.required<std::int64_t>(QStringLiteral("planningRequests")),
        .successfulPlanningRequests = reader.required<std::int64_t>(QStringLiteral("successfulPlanningRequests")),
        .failedPlanningRequests = reader.required<std::int64_t>(QStringLiteral("failedPlanningRequests")),
        .connectionTests = reader.required<std::int64_t>(QStringLiteral("connectionTests")),
        .successfulConnectionTests = reader.required<std::int64_t>(QStringLiteral("successfulConnectionTests")),
        .failedConnectionTests = reader.required<std::int64_t>(QStringLiteral("failedConnectionTests")),
        .visualSamples = reader.required<std::int64_t>(QStringLiteral("visualSamples")),
        .lastUsedAt = reader.optional<QDateTime>(QStringLiteral("lastUsedAt"), &ReferenceDateCoding::decode),
    };
}

QJsonValue IntelligenceUsageSummary::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("planningRequests"), planningRequests)
        .set(QStringLiteral("successfulPlanningRequests"), successfulPlanningRequests)
        .set(QStringLiteral("failedPlanningRequests"), failedPlanningRequests)
        .set(QStringLiteral("connectionTests"), connectionTests)
        .set(QStringLiteral("successfulConnectionTests"), successfulConnectionTests)
        .set(QStringLiteral("failedConnectionTests"), failedConnectionTests)
        .set(QStringLiteral("visualSamples"), visualSamples);
    if (lastUsedAt)
        writer.setValue(QStringLiteral("lastUsedAt"), ReferenceDateCoding::encode(*lastUsedAt));
    return writer;
}

} // namespace qv
