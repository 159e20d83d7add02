#pragma once

#include "AXElement.h"

#include <QString>

#include <optional>

namespace qv {

class X11WindowSystem;

namespace ProcessApplication {

// The application a process runs, as people know it, read without asking the application: the name
// it gives itself on the accessibility bus when there is one (`ownName`), else its command; a name
// that is only its program's file name ("soffice", "gtk4-demo") gives way to the name of its desktop
// entry. Its bundle identifier is its executable's file name. None when the process tells nothing
// of itself. Any thread.
std::optional<RunningApplication> describe(qint64 processID, std::optional<QString> ownName,
                                           const X11WindowSystem& windows);

} // namespace ProcessApplication

} // namespace qv
