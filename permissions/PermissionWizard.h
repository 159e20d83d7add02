#pragma once

namespace qv::PermissionWizard {

// The first-run wizard is shown until the user has seen it once.
constexpr bool shouldPresent(bool hasBeenSeen)
{
    return !hasBeenSeen;
}

} // namespace qv::PermissionWizard
