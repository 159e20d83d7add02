#pragma once

#include "WindowSystem.h"

#include <QByteArray>
#include <QPointF>
#include <QStringList>

#include <optional>

struct xcb_connection_t;

namespace qv {

// The windows of an X11 desktop: EWMH properties (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST_STACKING,
// _NET_WM_PID, _NET_WM_NAME, _NET_FRAME_EXTENTS) where a window manager provides them, the window
// tree and the pointer where none runs. Its own connection; calls may come from any thread.
class X11WindowSystem final : public WindowSystem {
public:
    // A window found under a point: popups (menus, drop-down lists) are windows the window manager
    // does not manage.
    struct Hit {
        WindowInfo window;
        bool isPopup = false;
    };

    // A window of a process as it shows on the screen.
    struct Surface {
        quint32 id = 0;
        QString title;
        // The whole window, and where the process draws in it: without the shadow its toolkit
        // draws around it.
        QRectF bounds;
        QRectF area;
        // A window the window manager does not place (a menu, a popover, a tooltip).
        bool isPopup = false;
    };

    // Connects to the named display, by default the one DISPLAY names; without one every answer is
    // empty.
    explicit X11WindowSystem(const QByteArray& displayName = {});
    ~X11WindowSystem() override;
    X11WindowSystem(const X11WindowSystem&) = delete;
    X11WindowSystem& operator=(const X11WindowSystem&) = delete;

    bool isAvailable() const { return m_connection != nullptr; }

    std::optional<QRectF> frame(quint32 windowID) const override;
    std::optional<WindowInfo> window(quint32 windowID) const override { return info(windowID); }
    // Where an application draws its window on the screen: the window without the frame of the
    // window manager and without the shadow its toolkit draws around it; none when it is gone.
    std::optional<QRectF> contentArea(quint32 windowID) const;
    std::optional<WindowInfo> frontmostWindow() const override;
    std::vector<WindowInfo> windows() const override;
    std::vector<WindowDescription> describedWindows() const override;

    // The shown windows of a process: those its window manager manages, those it does not (some let
    // go of a window hidden and shown again at once) and its popups.
    std::vector<Surface> surfaces(qint64 processID) const;
    // The topmost mapped window, popups included, whose bounds contain the point.
    std::optional<Hit> windowAt(QPointF point) const;
    // What a window calls its application: its GTK application id (_GTK_APPLICATION_ID), the class
    // and the instance of its WM_CLASS, in this order, those it gives.
    QStringList applicationIDs(quint32 windowID) const;
    // Whether a window manager announces itself (_NET_SUPPORTING_WM_CHECK).
    bool hasWindowManager() const;
    // Whether the window is part of the desktop rather than of an application: a panel or dock
    // (where tray icons live) or the desktop's background.
    bool isDesktopPanel(quint32 windowID) const;
    // The application window that holds the keyboard focus, whatever the window manager says is
    // active; none when the focus lies on no window (the root, or nothing).
    std::optional<WindowInfo> focusedWindow() const;

    static const X11WindowSystem& shared();

private:
    struct Atoms;

    std::optional<WindowInfo> info(quint32 windowID) const;
    std::optional<quint32> activeWindow() const;
    std::optional<quint32> windowUnderPointer() const;
    // The application window inside a top-level window: the one a window manager marked with
    // WM_STATE, or none.
    std::optional<quint32> managedClient(quint32 topLevel) const;
    quint32 clientWindow(quint32 topLevel) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    std::unique_ptr<Atoms> m_atoms;
};

} // namespace qv
