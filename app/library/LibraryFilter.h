#pragma once

#include "SessionSummary.h"
#include "SidebarItem.h"

#include <QString>

#include <vector>

namespace qv {

// Which sessions the library shows and in what order. The results point into the given list and
// are valid while it is unchanged.
namespace LibraryFilter {

// The sessions the item's scope includes, in the library's order.
std::vector<const SessionSummary*> scopedSessions(const std::vector<SessionSummary>& sessions, const SidebarItem& item);
// The sessions whose name, one of whose tags or one of whose steps' titles contains the query,
// letter case ignored (all of them for an empty query), pinned ones first, each part newest first
// (LibraryPlace). The query is taken as typed (white space is not trimmed); captions and other texts
// are not searched.
std::vector<const SessionSummary*> filteredSessions(const std::vector<const SessionSummary*>& scoped,
                                                    const QString& query);

} // namespace LibraryFilter

} // namespace qv
