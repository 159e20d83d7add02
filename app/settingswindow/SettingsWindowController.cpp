#include "SettingsWindowController.h"

#include "SettingsView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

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
        const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen) {
            QRect frame(QPoint(), m_window->size());
            frame.moveCenter(screen->availableGeometry().center());
            m_window->move(frame.topLeft());
        }
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace qv
