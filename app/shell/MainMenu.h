#pragma once

#include "MenuActions.h"

#include <QObject>

class QMenuBar;
class QWidget;

namespace qv {

class AppDelegate;

// The program's main menu. The desktop has no menu bar of its own for the program, so every main
// window (the library and each editor) gets its own bar with the same menus before it first shows;
// each window's shortcuts work while that window is active. F10 opens the first menu and every
// title has an access key (Alt+letter); an item that cannot act in the window in front is greyed.
class MainMenu : public QObject {
    Q_OBJECT

public:
    // Gives the program's main windows the menu bar from now on.
    static void install(AppDelegate& delegate);

    // The menu bar of one window: application, capture, file, edit, tools and window menus.
    static QMenuBar* makeMenuBar(MenuActions actions, QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit MainMenu(AppDelegate& delegate);

    MenuActions m_actions;
};

} // namespace qv
