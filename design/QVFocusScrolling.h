#pragma once

// Focus that comes into a scrolled area from outside it (Tab from the buttons below a sheet's
// body, Shift+Tab from a settings window's action bar, a shortcut, a control focused by the
// program) is scrolled into view, as Qt does only for Tab moving the focus within the area; a
// control clicked with the pointer, or a window coming back to the front, is left where it is. A
// control larger than the view shows where its cursor is, or, having none, stays put while part
// of it shows.
// Installed once for the whole program when the application starts.
namespace qv::QVFocusScrolling {

// Calls after the first do nothing.
void install();

} // namespace qv::QVFocusScrolling
