#pragma once

#include "SessionSummary.h"

#include <QDateTime>

namespace qv {

// Where a guide stands in the library as it shows it: pinned guides first, each part newest first.
struct LibraryPlace {
    bool isPinned = false;
    QDateTime createdAt;

    static LibraryPlace of(const SessionSummary& summary)
    {
        return {.isPinned = summary.isPinned, .createdAt = summary.createdAt};
    }

    bool isBefore(const LibraryPlace& other) const
    {
        return isPinned != other.isPinned ? isPinned : createdAt > other.createdAt;
    }
};

} // namespace qv
