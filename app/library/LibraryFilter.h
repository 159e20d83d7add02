#pragma once

#include "CaptureSession.h"
#include "SidebarItem.h"

#include <QString>

#include <vector>

namespace qv {

// Which sessions the library shows and in what order. The results point into the given list and
// are valid while it is unchanged.
namespace LibraryFilter {

// The sessions the item's scope includes, in the library's order.
std::vector<const CaptureSession*> scopedSessions(const std::vector<CaptureSession>& sessions, const SidebarItem& item);
// Whether the session's name, one of its tags or one of its steps' titles contains the query,
// letter case ignored. The query is taken as typed (white space is not trimmed); captions and
// other texts are not searched.
bool matches(const CaptureSession& session, const QString& query);
// The sessions that match a query (all of them for an empty query), pinned ones first, each group
// in the order given.
std::vector<const CaptureSession*> filteredSessions(const std::vector<const CaptureSession*>& scoped,
                                                    const QString& query);

} // namespace LibraryFilter

} // namespace qv
