#pragma once

#include <QtGlobal>

#include <optional>

namespace qv::X11WindowActivation {

// Asks the window manager, through a _NET_ACTIVE_WINDOW message on the root
// window, to activate and raise a top-level window, as a pager would; without a
// display nothing happens.
void activate(quint32 windowID);

// Gives a window of the program the keyboard at once, as a window manager does,
// and asks the window manager to activate it too (activate()), so that it does
// not hand the keyboard back elsewhere. Does nothing off X11.
void giveKeyboard(quint32 windowID);

// The top-level window (one the window manager lists) that has the keyboard now;
// none while no such window has it (it follows the pointer, or it is nowhere)
// and off X11.
std::optional<quint32> keyboardWindow();

} // namespace qv::X11WindowActivation
