#include "LibraryFilter.h"

#include "LibraryPlace.h"
#include "UnicodeText.h"

#include <algorithm>

namespace qv::LibraryFilter {

namespace {

// Contains, letter case ignored as Unicode folds it (so "STRASSE" finds "Straße"): the summary
// holds its searched texts folded already, so each keystroke folds only the query.
bool matches(const SessionSummary& session, const QString& foldedQuery)
{
    return session.searchText.contains(foldedQuery);
}

} // namespace

std::vector<const SessionSummary*> scopedSessions(const std::vector<SessionSummary>& sessions, const SidebarItem& item)
{
    const ProjectLibraryScope itemScope = scope(item);
    std::vector<const SessionSummary*> scoped;
    scoped.reserve(sessions.size());
    for (const SessionSummary& session : sessions) {
        if (itemScope.includes(session))
            scoped.push_back(&session);
    }
    return scoped;
}

std::vector<const SessionSummary*> filteredSessions(const std::vector<const SessionSummary*>& scoped,
                                                    const QString& query)
{
    std::vector<const SessionSummary*> filtered;
    filtered.reserve(scoped.size());
    if (query.isEmpty()) {
        filtered = scoped;
    } else {
        const QString folded = UnicodeText::caseFolded(query);
        std::copy_if(scoped.begin(), scoped.end(), std::back_inserter(filtered),
                     [&](const SessionSummary* session) { return matches(*session, folded); });
    }
    std::stable_sort(filtered.begin(), filtered.end(), [](const SessionSummary* a, const SessionSummary* b) {
        return LibraryPlace::of(*a).isBefore(LibraryPlace::of(*b));
    });
    return filtered;
}

} // namespace qv::LibraryFilter
