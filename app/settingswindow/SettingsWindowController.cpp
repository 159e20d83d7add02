#include "SettingsWindowController.h"

#include "SettingsView.h"
#include "common/WindowPlacement.h"

namespace qv {

SettingsWindowController::SettingsWindowController(SettingsServices services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
}

SettingsWindowController::~SettingsWindowController()
{
    delete m_window;
}

void SettingsWindowController::show()
{
    if (!m_window) {
        m_window = new SettingsView(m_services);
        WindowPlacement::placeFirst(*m_window, SettingsView::defaultWindowSize, SettingsView::minimumWindowSize);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace qv
