#pragma once

#include <QString>

namespace qv {

// What one X11 display offers the capture: screenshots of its root window, and the RECORD
// extension through which global input is observed.
struct X11Access {
    bool screenshotsWork = false;
    bool hasRecordExtension = false;

    // Connects to `display` and tries both; nothing works when it cannot be reached (or is empty).
    static X11Access probe(const QString& display);
};

} // namespace qv
