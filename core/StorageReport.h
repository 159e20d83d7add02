#pragma once

#include <cstdint>

namespace qv {

// What the library takes on disk and how much of it edits left behind.
struct StorageReport {
    int sessionCount = 0;            // sessions listed, busy ones included
    std::int64_t totalBytes = 0;     // the whole library folder
    int orphanFileCount = 0;         // media no step references, in sessions that are not busy
    std::int64_t orphanBytes = 0;
    int skippedSessionCount = 0;     // busy sessions, not searched for orphans

    bool hasReclaimableSpace() const { return orphanFileCount > 0; }

    bool operator==(const StorageReport&) const = default;
};

} // namespace qv
