#pragma once

#include "EnumText.h"
#include "Json.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// What schema migration did to one session's manifest.
enum class SessionMigrationStatus {
    unchanged,     // already at the current version; nothing written
    migrated,      // upgraded, written and read back
    futureVersion, // declares a newer version than this program knows; nothing written
    rolledBack,    // the upgrade failed and the old bytes were put back
    failed,        // the manifest or its version could not be read; nothing written
};

template <>
struct EnumText<SessionMigrationStatus> {
    static constexpr std::array cases{std::pair{SessionMigrationStatus::unchanged, "unchanged"},
                                      std::pair{SessionMigrationStatus::migrated, "migrated"},
                                      std::pair{SessionMigrationStatus::futureVersion, "futureVersion"},
                                      std::pair{SessionMigrationStatus::rolledBack, "rolledBack"},
                                      std::pair{SessionMigrationStatus::failed, "failed"}};
};

struct SessionMigrationOutcome {
    QUuid sessionID{}; // from the folder's name
    std::int64_t sourceVersion = 0; // 0 when the version could not be read
    std::int64_t targetVersion = 2;
    SessionMigrationStatus status = SessionMigrationStatus::unchanged;
    std::optional<QString> message{}; // the error's description when rolled back or failed

    static SessionMigrationOutcome fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const SessionMigrationOutcome&) const = default;
};

struct SessionMigrationReport {
    std::vector<SessionMigrationOutcome> outcomes{}; // in the order the library folder lists them

    int migratedCount() const;
    int rollbackCount() const;

    static SessionMigrationReport fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const SessionMigrationReport&) const = default;
};

} // namespace qv
