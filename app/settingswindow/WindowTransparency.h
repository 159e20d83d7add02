#pragma once

// Whether a window's transparent parts show what lies behind it. On X11 that takes a compositing
// manager; without one they show black.
namespace qv::WindowTransparency {

// True off X11 (where the platform blends windows itself) and, on X11, while a compositing manager
// runs on the program's screen (the selection _NET_WM_CM_S<screen> has an owner).
bool shows();

} // namespace qv::WindowTransparency
