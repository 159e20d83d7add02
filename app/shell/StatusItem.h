#pragma once

#include "CaptureCoordinator.h"
#include "MenuActions.h"
#include "StatusMenu.h"

#include <QObject>
#include <QSystemTrayIcon>

class QMenu;

namespace qv {

class AppDelegate;

// The program's icon in the desktop's tray while the settings ask for it: its picture and tooltip
// follow the capture (the step count in the tooltip, as a tray icon has no text). Its menu is built
// anew each time it opens and whenever what it shows changes, as trays that draw the menu themselves
// may read it before it opens; a click opens it too. An open menu greys what no longer acts. Many
// desktops show no tray; everything here is also in the windows and the hot keys.
class StatusItem : public QObject {
    Q_OBJECT

public:
    // Makes the delegate's status item, or removes it; a second call with the same flag changes nothing.
    static void setVisible(AppDelegate& delegate, bool visible);
    static StatusItem* of(AppDelegate& delegate);
    // Whether the program can be reached through its status item: it has one and the desktop shows
    // a tray. Only then may its last window close without ending it.
    static bool isShown(AppDelegate& delegate);

    explicit StatusItem(AppDelegate& delegate);
    ~StatusItem() override;

    QSystemTrayIcon& trayIcon() const { return *m_trayIcon; }
    QMenu& menu() const { return *m_menu; }
    // The symbol of the icon in a state of the capture.
    static QString symbol(CaptureCoordinator::State state);

    // Follows the capture's state and step count.
    void update();
    // Empties the menu and fills it for the present state; an open menu keeps its items and greys
    // those that can no longer act.
    void rebuildMenu();

private:
    std::vector<StatusMenu::Item> currentItems() const;
    void greyWhatNoLongerActs(const std::vector<StatusMenu::Item>& items);
    void menuContentChanged();
    void activate(QSystemTrayIcon::ActivationReason reason);

    AppDelegate& m_delegate;
    MenuActions m_actions;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_trayIcon;
    bool m_rebuildQueued = false;
};

} // namespace qv
