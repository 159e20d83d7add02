#include "LibraryFilter.h"

#include "UnicodeText.h"

#include <algorithm>
#include <bitset>

namespace qv::LibraryFilter {

namespace {

// The characters whose full case folding is not one character ("ß" folds to "ss", "ﬁ" to "fi"):
// only for them does Unicode's folding differ from Qt's letter-by-letter comparison. They all lie
// in the Basic Multilingual Plane.
const std::bitset<0x10000>& foldsToSeveral()
{
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> several;
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            several[c] = UnicodeText::caseFolded(QString(QChar(char16_t(c)))).size() > 1;
        }
        return several;
    }();
    return table;
}

bool needsFullFolding(QStringView text)
{
    const std::bitset<0x10000>& several = foldsToSeveral();
    return std::any_of(text.begin(), text.end(), [&](QChar c) { return several[c.unicode()]; });
}

// Contains, letter case ignored as Unicode folds it (so "STRASSE" finds "Straße"). Qt's
// letter-by-letter comparison gives the same answer unless the query or the text holds one of the
// few characters that fold to several; only then are both folded in full.
class Query {
public:
    explicit Query(const QString& text)
        : m_text(text)
        , m_folded(UnicodeText::caseFolded(text))
        , m_needsFullFolding(needsFullFolding(text))
    {
    }

    bool isFoundIn(const QString& text) const
    {
        if (text.contains(m_text, Qt::CaseInsensitive))
            return true;
        if (!m_needsFullFolding && !needsFullFolding(text))
            return false;
        return UnicodeText::caseFolded(text).contains(m_folded);
    }

private:
    QString m_text;
    QString m_folded;
    bool m_needsFullFolding;
};

bool matches(const SessionSummary& session, const Query& query)
{
    if (query.isFoundIn(session.name))
        return true;
    if (std::any_of(session.tags.begin(), session.tags.end(), [&](const QString& tag) { return query.isFoundIn(tag); }))
        return true;
    // One title a line: a query, which is one line, is found within a title or not at all.
    return query.isFoundIn(session.stepTitles);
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
        const Query prepared(query);
        std::copy_if(scoped.begin(), scoped.end(), std::back_inserter(filtered),
                     [&](const SessionSummary* session) { return matches(*session, prepared); });
    }
    std::stable_partition(filtered.begin(), filtered.end(), [](const SessionSummary* session) { return session->isPinned; });
    return filtered;
}

} // namespace qv::LibraryFilter
