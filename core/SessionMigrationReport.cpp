#include "SessionMigrationReport.h"

#include <algorithm>

namespace qv {

SessionMigrationOutcome SessionMigrationOutcome::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .sessionID = reader.required<QUuid>(QStringLiteral("sessionID")),
        .sourceVersion = reader.required<std::int64_t>(QStringLiteral("sourceVersion")),
        .targetVersion = reader.required<std::int64_t>(QStringLiteral("targetVersion")),
        .status = reader.required<SessionMigrationStatus>(QStringLiteral("status")),
        .message = reader.optional<QString>(QStringLiteral("message")),
    };
}

json::Value SessionMigrationOutcome::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("sessionID"), sessionID)
        .set(QStringLiteral("sourceVersion"), sourceVersion)
        .set(QStringLiteral("targetVersion"), targetVersion)
        .set(QStringLiteral("status"), status)
        .setIfPresent(QStringLiteral("message"), message);
}

int SessionMigrationReport::migratedCount() const
{
    return int(std::ranges::count(outcomes, SessionMigrationStatus::migrated, &SessionMigrationOutcome::status));
}

int SessionMigrationReport::rollbackCount() const
{
    return int(std::ranges::count(outcomes, SessionMigrationStatus::rolledBack, &SessionMigrationOutcome::status));
}

SessionMigrationReport SessionMigrationReport::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {.outcomes = reader.required<std::vector<SessionMigrationOutcome>>(QStringLiteral("outcomes"))};
}

json::Value SessionMigrationReport::toJson() const
{
    return json::ObjectWriter().set(QStringLiteral("outcomes"), outcomes);
}

} // namespace qv
