#include "QVContextMenuKey.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

namespace qv::QVContextMenuKey {

bool isPressed(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return (event.key() == Qt::Key_Menu && modifiers == Qt::NoModifier)
           || (event.key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
}

void popup(QMenu& menu, const QPoint& globalPosition)
{
    menu.popup(globalPosition);
    chooseFirstItem(menu);
}

void chooseFirstItem(QMenu& menu)
{
    for (QAction* item : menu.actions()) {
        if (!item->isSeparator() && item->isEnabled() && item->isVisible()) {
            menu.setActiveAction(item);
            return;
        }
    }
}

} // namespace qv::QVContextMenuKey
