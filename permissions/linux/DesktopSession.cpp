#include "DesktopSession.h"

#include <QtGlobal>

namespace qv {

DesktopSession DesktopSession::current()
{
    return {
        .display = qEnvironmentVariable("DISPLAY"),
        .sessionBusAddress = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS"),
        .isWayland = qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland")
                     || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"),
        .currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
    };
}

} // namespace qv
