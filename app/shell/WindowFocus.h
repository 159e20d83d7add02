#pragma once

#include "CaptureWindowSelection.h"
#include "WindowSystem.h"

#include <functional>
#include <optional>
#include <vector>

namespace qv {

// Brings the window chosen for a capture to the front before the countdown, so
// that the capture begins on it. Its application's windows are searched for the
// one the user picked, whose title may have changed or which may have moved a
// little since it was listed.
class WindowFocus {
public:
    // Asks the window manager to make the window active and raise it.
    using Activator = std::function<void(quint32 windowID)>;

    explicit WindowFocus(const WindowSystem& windows = WindowSystem::system(), Activator activate = desktopActivator());

    // Activates the selection's application (its frontmost window) and then
    // raises the window that matches the selection; nothing happens when the
    // application has no window any more.
    void focus(const CaptureWindowSelection& selection) const;

    // Of `windows` (the application's, front to back) the one to raise: the first
    // whose title and frame both match, else the first whose frame matches, else
    // the first whose title matches. A frame matches when its origin is less than
    // 8 points and its size less than 16 points off.
    static std::optional<quint32> windowToRaise(
        const CaptureWindowSelection& selection, const std::vector<WindowInfo>& windows);

    // _NET_ACTIVE_WINDOW on the X11 display; nothing without one.
    static Activator desktopActivator();

private:
    const WindowSystem& m_windows;
    Activator m_activate;
};

} // namespace qv
