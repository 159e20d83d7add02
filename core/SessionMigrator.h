#pragma once

#include "SessionMigrationReport.h"
#include "SessionStore.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Upgrades old manifests to CaptureSession::currentSchemaVersion without putting them at risk: the
// first copy of the old bytes stays in the session's ".migration-backups" folder as
// "session-v<N>.json", the new file counts only once it reads back, and any failure restores the
// old bytes. Sessions are found by their folders' actual names, as the store finds them.
// Synchronous; keeps nothing between calls. migrateAll() upgrades several sessions at once, so the
// encoder may be called from several threads.
class SessionMigrator {
public:
    using Encoder = std::function<QByteArray(const CaptureSession&)>;

    // `encode` writes the upgraded manifest; the program always uses the store's shared encoder.
    explicit SessionMigrator(SessionStore store, Encoder encode = &SessionStore::encode);

    // One outcome per session of `reading` (a reading of this store's library), in listing order.
    // A manifest the reading found at the current version is `unchanged` without being read again;
    // the others are read and upgraded one after another. A folder with no manifest is not a session
    // yet (a capture makes its folder first) and has no outcome. Never throws.
    SessionMigrationReport migrateAll(const SessionListing& reading) const;

    // Puts the newest backup older than the manifest's declared version in place, after copying
    // the current bytes to "session-v<c>-before-rollback-<UUID>.json". Returns the version
    // restored. Throws the listing error when there is no backup folder, a FileError (ENOENT) when
    // no older backup exists, and the read, write or decoding error of a failing step; a failure
    // after the manifest was overwritten writes the current bytes back first.
    std::int64_t rollbackToPreviousSchema(const QUuid& sessionID) const;

    QString backupURL(const QUuid& sessionID, std::int64_t schemaVersion) const;

    // The version a manifest declares: its integral "schemaVersion", else 1; anything below 2
    // counts as 1. Throws the parse error for text that is not JSON and a FileError (EBADMSG) when
    // the top level is not an object.
    static std::int64_t schemaVersion(const QByteArray& manifest);

private:
    struct Backup {
        std::int64_t version;
        QString path;
    };

    // None when the folder has no manifest.
    std::optional<SessionMigrationOutcome> migrate(const QUuid& sessionID) const;
    // The backups in listing order; throws when the backup folder cannot be listed.
    std::vector<Backup> migrationBackups(const QUuid& sessionID) const;
    QString backupDirectory(const QUuid& sessionID) const;

    SessionStore m_store;
    Encoder m_encode;
};

} // namespace qv
