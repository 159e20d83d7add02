#pragma once

#include "EnumText.h"

#include <QString>

namespace qv {

// The three permissions capturing depends on.
enum class PermissionKind { screenRecording, accessibility, inputMonitoring };

template <>
struct EnumText<PermissionKind> {
    static constexpr std::array cases{
        std::pair{PermissionKind::screenRecording, "screenRecording"},
        std::pair{PermissionKind::accessibility, "accessibility"},
        std::pair{PermissionKind::inputMonitoring, "inputMonitoring"},
    };
};

// The permission's name, why the program needs it, and what to tell the user when it is refused
// (the texts of "permission.<kind>", and of that key followed by ".why" and ".denied").
QString displayName(PermissionKind kind);
QString purpose(PermissionKind kind);
QString whenDenied(PermissionKind kind);
// The same, said for the kind of session the program runs in: on a Wayland session, screen
// recording and input monitoring are refused because the session is not an X11 session.
QString whenDenied(PermissionKind kind, bool isWaylandSession);

// Only screen recording is needed to capture; the other two are optional.
constexpr bool isRequired(PermissionKind kind)
{
    return kind == PermissionKind::screenRecording;
}

} // namespace qv
