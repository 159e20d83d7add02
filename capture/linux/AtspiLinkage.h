#pragma once

namespace qv::AtspiLinkage {

// The function through which the accessibility library attaches each D-Bus connection it opens to
// a GLib main context. The program defines it too (AtspiThread.cpp), so as to move the library's
// connections to the accessibility thread; that works only where the library calls it through the
// dynamic linker.
inline constexpr const char* connectionSetup = "atspi_dbus_connection_setup_with_g_main";

// Whether the shared library loaded under `handle` (from dlopen) asks the dynamic linker for
// `symbol`: one of its relocations names it. A library linked with -Bsymbolic-functions binds the
// calls to its own functions inside itself and asks for none of them.
bool asksLinkerFor(void* handle, const char* symbol);

// Whether the process's accessibility library reaches the program's own `connectionSetup`: it asks
// the dynamic linker for it, and the linker answers with the program's definition.
bool reachesProgramSetup();

} // namespace qv::AtspiLinkage
