#include "ControlIdentity.h"

#include "UnicodeText.h"

namespace qv {

bool sameText(const std::optional<QString>& a, const std::optional<QString>& b)
{
    if (!a || !b)
        return !a && !b;
    return UnicodeText::canonicallyEqual(*a, *b);
}

bool sameControl(const ActionTarget& before, const ActionTarget& after)
{
    if (before.identifier && !before.identifier->isEmpty())
        return after.identifier && sameText(before.identifier, after.identifier)
            && sameText(before.bundleID, after.bundleID);
    return sameText(before.bundleID, after.bundleID) && sameText(before.role, after.role)
        && sameText(before.label, after.label);
}

bool knownAndDifferent(const std::optional<QString>& before, const std::optional<QString>& after)
{
    return before && after && !sameText(before, after);
}

bool otherApplication(const ActionTarget& before, const ActionTarget& after)
{
    return knownAndDifferent(before.bundleID, after.bundleID) || knownAndDifferent(before.appName, after.appName);
}

} // namespace qv
