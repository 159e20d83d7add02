#pragma once

#include "DesktopSession.h"
#include "PermissionSystem.h"
#include "X11Access.h"

namespace qv {

// The permissions on a Linux desktop. Nothing there is granted per program, so each one is whether
// the service it stands for works: screen recording when the X11 display gives screenshots,
// Accessibility when assistive technology support (AT-SPI) is on and its bus answers, input
// monitoring when the display offers the RECORD extension. A Wayland session has neither of the two
// X11 ones. Only Accessibility can be asked for (it is switched on), and only it has desktop settings.
class LinuxPermissionSystem final : public PermissionSystem {
public:
    explicit LinuxPermissionSystem(DesktopSession session);

    PermissionStatus status(PermissionKind kind) override;
    // Opens the display once for both of its kinds.
    PermissionStatuses statuses() override;
    bool request(PermissionKind kind) override;
    bool canOpenSettings(PermissionKind kind) override;
    bool isWaylandSession() const override { return m_session.isWayland; }
    void openSettings(PermissionKind kind) override;

private:
    X11Access x11Access() const;

    DesktopSession m_session;
};

} // namespace qv
