#include "DocumentNaming.h"

#include <algorithm>

namespace qv::DocumentNaming {

namespace {

constexpr QStringView kDefaultNamePrefixes[] = {u"Quillora ", u"Vantrell "};

} // namespace

bool plannerMayRename(const CaptureSession& session)
{
    if (session.nameIntelligenceSource == IntelligenceSource::author)
        return false;
    if (session.nameIntelligenceSource == IntelligenceSource::local)
        return true;
    return std::any_of(std::begin(kDefaultNamePrefixes), std::end(kDefaultNamePrefixes),
                       [&](QStringView prefix) { return session.name.startsWith(prefix); });
}

} // namespace qv::DocumentNaming
