#pragma once

#include "PermissionStatus.h"

namespace qv {

// What the desktop answers about the permissions: the Linux implementation lives in linux/, tests
// put in their own answers.
class PermissionSystem {
public:
    virtual ~PermissionSystem() = default;

    virtual PermissionStatus status(PermissionKind kind) = 0;
    // Every kind at once; a system that answers several kinds from one probe overrides this.
    virtual PermissionStatuses statuses()
    {
        PermissionStatuses all;
        for (const PermissionKind kind : allCases<PermissionKind>())
            all[kind] = status(kind);
        return all;
    }
    // Asks the desktop for the permission; whether it is granted afterwards.
    virtual bool request(PermissionKind kind) = 0;
    // Whether the desktop has settings where the user can grant the permission.
    virtual bool canOpenSettings(PermissionKind kind) = 0;
    // Opens those settings, if there are any; nothing is reported.
    virtual void openSettings(PermissionKind kind) = 0;
    // A Wayland session, where the X11 server some offer beside it sees no other program.
    virtual bool isWaylandSession() const { return false; }
};

} // namespace qv
