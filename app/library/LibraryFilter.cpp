#include "LibraryFilter.h"

#include "UnicodeText.h"

#include <algorithm>

namespace qv::LibraryFilter {

namespace {

bool isAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// Contains, letter case ignored as Unicode folds it (so "STRASSE" finds "Straße"). Qt's per-letter
// comparison settles every match it finds and every ASCII text at once; only a miss that involves
// other letters is checked again with the full folding.
class Query {
public:
    explicit Query(const QString& text)
        : m_text(text)
        , m_folded(UnicodeText::caseFolded(text))
        , m_isAscii(isAscii(text))
    {
    }

    bool isFoundIn(const QString& text) const
    {
        if (text.contains(m_text, Qt::CaseInsensitive))
            return true;
        if (m_isAscii && isAscii(text))
            return false;
        return UnicodeText::caseFolded(text).contains(m_folded);
    }

private:
    QString m_text;
    QString m_folded;
    bool m_isAscii;
};

bool matches(const CaptureSession& session, const Query& query)
{
    if (query.isFoundIn(session.name))
        return true;
    if (std::any_of(session.tags.begin(), session.tags.end(), [&](const QString& tag) { return query.isFoundIn(tag); }))
        return true;
    return std::any_of(session.steps.begin(), session.steps.end(),
                       [&](const CaptureStep& step) { return query.isFoundIn(step.title); });
}

} // namespace

std::vector<const CaptureSession*> scopedSessions(const std::vector<CaptureSession>& sessions, const SidebarItem& item)
{
    const ProjectLibraryScope itemScope = scope(item);
    std::vector<const CaptureSession*> scoped;
    scoped.reserve(sessions.size());
    for (const CaptureSession& session : sessions) {
        if (itemScope.includes(session))
            scoped.push_back(&session);
    }
    return scoped;
}

bool matches(const CaptureSession& session, const QString& query)
{
    return query.isEmpty() || matches(session, Query(query));
}

std::vector<const CaptureSession*> filteredSessions(const std::vector<const CaptureSession*>& scoped,
                                                    const QString& query)
{
    std::vector<const CaptureSession*> filtered;
    filtered.reserve(scoped.size());
    if (query.isEmpty()) {
        filtered = scoped;
    } else {
        const Query prepared(query);
        std::copy_if(scoped.begin(), scoped.end(), std::back_inserter(filtered),
                     [&](const CaptureSession* session) { return matches(*session, prepared); });
    }
    std::stable_partition(filtered.begin(), filtered.end(), [](const CaptureSession* session) { return session->isPinned; });
    return filtered;
}

} // namespace qv::LibraryFilter
