#pragma once

class QWidget;

// Whether a window's transparent parts show what lies behind it. On X11 that takes a compositing
// manager; without one they show black. The windows that draw a rounded shape of their own (the
// settings window, the capture bar, the countdown, the About window) are transparent only where
// transparency shows, and opaque with square corners on their own colour elsewhere.
namespace qv::WindowTransparency {

// True off X11 (where the platform blends windows itself) and, on X11, while a compositing manager
// runs on the program's screen (the selection _NET_WM_CM_S<screen> has an owner).
bool shows();

// Makes `window` transparent where transparency shows; set before the window is first shown.
void applyTo(QWidget& window);

// The corner radius for a shape drawn in the window that holds `widget`: `rounded` while that
// window is transparent, else 0.
double cornerRadius(const QWidget& widget, double rounded);

} // namespace qv::WindowTransparency
