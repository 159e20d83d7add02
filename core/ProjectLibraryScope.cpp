#include "ProjectLibraryScope.h"

#include "SessionSummary.h"

namespace qv {

bool ProjectLibraryScope::includes(const SessionSummary& session) const
{
    if (const auto* byMode = std::get_if<ByCaptureMode>(&value))
        return session.mode == byMode->mode;
    if (const auto* byTag = std::get_if<ByTag>(&value))
        return session.hasTag(byTag->tag);
    return true;
}

} // namespace qv
