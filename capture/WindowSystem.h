#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace qv {

// One top-level window of the desktop as the window system describes it.
struct WindowInfo {
    // The window system's window number.
    quint32 id = 0;
    // The owning process; 0 when the window does not say.
    qint32 processID = 0;
    QString title;
    // Bounds in screen points (virtual desktop, origin top left), decorations included.
    QRectF frame;
    // Mapped and shown, not minimised or withdrawn.
    bool isOnScreen = true;

    bool operator==(const WindowInfo&) const = default;
};

// The desktop's windows, as the capture engine needs them. Calls may come from any thread.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The present bounds of a window, or none when it no longer exists.
    virtual std::optional<QRectF> frame(quint32 windowID) const = 0;
    // The window the user works in: the active window, else (without a window manager) the window
    // under the pointer.
    virtual std::optional<WindowInfo> frontmostWindow() const = 0;
    // The application windows, front to back.
    virtual std::vector<WindowInfo> windows() const = 0;

    // The desktop's window system; without a display every answer is empty.
    static const WindowSystem& system();
};

} // namespace qv
