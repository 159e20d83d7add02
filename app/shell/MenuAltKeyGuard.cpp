#include "MenuAltKeyGuard.h"

#include <QKeyEvent>
#include <QMenu>

namespace qv {

void MenuAltKeyGuard::install(QMenu& menu)
{
    menu.installEventFilter(new MenuAltKeyGuard(menu));
}

MenuAltKeyGuard::MenuAltKeyGuard(QMenu& menu)
    : QObject(&menu)
{
}

bool MenuAltKeyGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Show:
        m_altPressedWhileOpen = false;
        break;
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Alt && key != Qt::Key_Meta)
            break;
        if (event->spontaneous())
            m_altPressedWhileOpen = true;
        else if (event->type() == QEvent::KeyPress && !m_altPressedWhileOpen)
            return true; // pressed before the menu opened: it was the access key's own Alt
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace qv
