#pragma once

#include <QtGlobal>

namespace qv::X11WindowActivation {

// Asks the window manager, through a _NET_ACTIVE_WINDOW message on the root
// window, to activate and raise a top-level window, as a pager would; without a
// display nothing happens.
void activate(quint32 windowID);

} // namespace qv::X11WindowActivation
