#pragma once

namespace qv {

// Whether secure input is on: the focused element of the desktop is a password field. Typed
// characters are then never even measured. Main thread only.
bool isSecureInputEnabled();

} // namespace qv
