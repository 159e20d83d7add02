#pragma once

namespace qv {

// The application's main window, as the shell opens it. The library window controller implements
// it; until it exists, the build-status notice stands in.
class LibraryWindow {
public:
    virtual ~LibraryWindow() = default;
    // Brings the window up, building it when it has none.
    virtual void show() = 0;
};

} // namespace qv
