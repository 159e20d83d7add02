#pragma once

#include "SettingsServices.h"
#include "shell/SettingsWindow.h"

#include <QObject>
#include <QPointer>

namespace qv {

class SettingsView;

// Owns the settings window for the program: show() brings the window forward, making it when
// there is none. A window that was closed is gone with everything it showed; the next show()
// makes a new one on the general section, centred on the screen.
class SettingsWindowController : public QObject, public SettingsWindow {
    Q_OBJECT

public:
    explicit SettingsWindowController(SettingsServices services, QObject* parent = nullptr);
    ~SettingsWindowController() override;

    void show() override;
    // The window while it exists.
    SettingsView* window() const { return m_window; }

private:
    SettingsServices m_services;
    QPointer<SettingsView> m_window;
};

} // namespace qv
