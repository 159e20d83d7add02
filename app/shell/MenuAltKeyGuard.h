#pragma once

#include <QObject>

class QMenu;

namespace qv {

// Keeps a menu opened with its access key (Alt+letter) open when the Alt press of that same key
// reaches it late. With the accessibility bus on, Qt holds every key press until the bus has seen
// it, but runs shortcuts at once: when Alt and the letter come close together, the letter opens the
// menu first and the Alt press then arrives in the open menu, which takes Alt as "close". An Alt
// pressed while the menu is open still closes it, as the desktop's menus do.
class MenuAltKeyGuard : public QObject {
public:
    // Guards `menu` for as long as it lives.
    static void install(QMenu& menu);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MenuAltKeyGuard(QMenu& menu);

    // Whether the keyboard has pressed Alt since the menu opened. Qt asks a key press for shortcuts
    // as it comes from the keyboard, before the bus holds it, so a late Alt press was never seen.
    bool m_altPressedWhileOpen = false;
};

} // namespace qv
