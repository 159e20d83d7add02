#pragma once

#include <QString>

namespace qv {

// Where the desktop session of this program is reached.
struct DesktopSession {
    // The X11 display (":0"); empty when there is none.
    QString display;
    // The session bus; empty for the bus's standard address.
    QString sessionBusAddress;
    // A Wayland session: its X11 server (XWayland) sees neither the other programs' windows nor their input.
    bool isWayland = false;
    // The desktop's names, as in XDG_CURRENT_DESKTOP ("ubuntu:GNOME").
    QString currentDesktop;

    // The session described by this process's environment.
    static DesktopSession current();
};

} // namespace qv
