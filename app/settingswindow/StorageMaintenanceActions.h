#pragma once

#include "RetentionCandidate.h"
#include "RetentionPolicy.h"
#include "SessionStore.h"
#include "StorageReport.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <vector>

namespace qv {

// The four storage operations the settings window's storage pane is handed: measuring the library,
// removing orphaned media, finding the sessions a retention policy would delete, and deleting
// sessions. The pane never reaches the store itself: its owner, which alone knows which sessions
// are open in an editor or under capture, builds these so that such busy sessions are left alone.
// None of them fails; each finishes on the owner's thread.
struct StorageMaintenanceActions {
    std::function<QFuture<StorageReport>()> report{};
    std::function<QFuture<SessionStore::PruneResult>()> prune{};
    std::function<QFuture<std::vector<RetentionCandidate>>(const RetentionPolicy& policy)> candidates{};
    // Deletes the listed sessions that are not busy, reloads the library and gives how many went.
    std::function<QFuture<int>(const std::vector<QUuid>& ids)> deleteProjects{};

    // What the operations work on, all read at each call on the owner's thread.
    struct Sources {
        std::function<const SessionStore&()> store{};
        // The sessions open in editors and the one under capture.
        std::function<QSet<QUuid>()> busySessionIDs{};
        // Reads the library again after a deletion.
        std::function<void()> reloadLibrary{};
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    // The operations of `owner`, held weakly: once it is gone they give an empty report, nothing
    // pruned, no candidates and nothing deleted.
    static StorageMaintenanceActions of(QObject* owner, Sources sources);
};

} // namespace qv
