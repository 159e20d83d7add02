#pragma once

class QWidget;

namespace qv {

// The application's main window, as the shell opens it; the library window controller implements it.
class LibraryWindow {
public:
    virtual ~LibraryWindow() = default;
    // Brings the window up, building it when it has none.
    virtual void show() = 0;
    // Shows the window and opens the capture sheet over it.
    virtual void presentCaptureSheet() = 0;
    // The window once built, for the dialogs the shell attaches to it.
    virtual QWidget* window() const { return nullptr; }
};

} // namespace qv
