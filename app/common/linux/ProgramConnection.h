#pragma once

#include <xcb/xcb.h>

namespace qv {

// The program's own connection to the X server (Qt's): requests made on it keep their order with
// the program's other requests. None off X11.
xcb_connection_t* programConnection();

} // namespace qv
