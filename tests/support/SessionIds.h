#pragma once

#include <QUuid>

#include <vector>

namespace qv::test {

// The ids of sessions or their summaries, in their order.
template <class Session>
std::vector<QUuid> idsOf(const std::vector<Session>& sessions)
{
    std::vector<QUuid> ids;
    for (const Session& session : sessions)
        ids.push_back(session.id);
    return ids;
}

} // namespace qv::test
