#pragma once

#include <QRectF>
#include <QString>

#include <optional>
#include <utility>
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

// A window as a list to choose from needs it: the window, how it presents itself and whose it is.
struct WindowDescription {
    WindowInfo window;
    // The application's name as its windows give it (the class of WM_CLASS); empty when not given.
    QString appName;
    // The stacking layer: 0 for ordinary windows and dialogs, below 0 for the desktop, above 0 for
    // docks, panels, menus and other helper windows.
    int layer = 0;
    // The opacity the window asks the compositor for, from 0 to 1.
    double alpha = 1;

    bool operator==(const WindowDescription&) const = default;
};

// The desktop's windows, as the capture engine needs them. Calls may come from any thread.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;

    // The present bounds of a window, or none when it no longer exists.
    virtual std::optional<QRectF> frame(quint32 windowID) const = 0;
    // A window as it is now, or none when it no longer exists.
    virtual std::optional<WindowInfo> window(quint32 windowID) const
    {
        for (WindowInfo& window : windows()) {
            if (window.id == windowID)
                return std::move(window);
        }
        return std::nullopt;
    }
    // The window the user works in: the active window, else (without a window manager) the window
    // under the pointer.
    virtual std::optional<WindowInfo> frontmostWindow() const = 0;
    // The application windows, front to back.
    virtual std::vector<WindowInfo> windows() const = 0;
    // windows() with each window's application name, layer and opacity; without a way to read them,
    // ordinary opaque windows without a name.
    virtual std::vector<WindowDescription> describedWindows() const
    {
        std::vector<WindowDescription> described;
        for (WindowInfo& window : windows())
            described.push_back({.window = std::move(window), .appName = {}, .layer = 0, .alpha = 1});
        return described;
    }

    // The desktop's window system; without a display every answer is empty.
    static const WindowSystem& system();
};

} // namespace qv
