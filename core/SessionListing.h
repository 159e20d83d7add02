#pragma once

#include "FileSystem.h"
#include "SessionSummary.h"

#include <QHash>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace qv {

// The summaries of a library's guides as one reading of the library found them, newest createdAt
// first (equal dates in listing order). The next reading builds on it: a manifest whose file is
// unchanged since (the same file, size and times) is not read again, so reading a large library
// again costs one look at each manifest's attributes plus the manifests that changed. A plain
// value; SessionStore::listSummaries() makes it.
class SessionListing {
public:
    // A session folder as the reading found it: the schema version its manifest declared, 0 when
    // the manifest did not read. What lets the start's upgrade pass over current guides unread.
    struct Folder {
        QUuid sessionID;
        std::int64_t schemaVersion = 0;
    };

    const std::vector<SessionSummary>& summaries() const { return m_summaries; }
    // Every UUID-named folder of the reading, in listing order.
    const std::vector<Folder>& folders() const { return m_folders; }

private:
    friend class SessionStore;

    struct Entry {
        std::optional<FileSystem::Stamp> stamp; // none when the manifest's attributes could not be read
        std::optional<SessionSummary> summary;  // none when the manifest does not read
        std::int64_t schemaVersion = 0;
    };

    QHash<QString, Entry> m_entries; // by folder name
    std::vector<SessionSummary> m_summaries;
    std::vector<Folder> m_folders;
};

} // namespace qv
