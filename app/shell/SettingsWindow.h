#pragma once

namespace qv {

// The settings window, as the shell opens it; the settings window controller implements it.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    virtual void show() = 0;
};

} // namespace qv
