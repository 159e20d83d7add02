#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

namespace qv {

// Keeps the program's own main windows (the library, editors, settings and such) out of the way for
// a whole capture, so that no picture shows them or, worse, an old picture of what they hid: they
// are minimised, and withdrawn where the window manager does not minimise them; afterwards they
// come back.
class OwnWindowsAway {
public:
    // Whether a window still shows on the screen (the window manager may not have minimised it).
    using OnScreen = std::function<bool(const QWidget& window)>;

    // By default the desktop's window system says what shows.
    explicit OwnWindowsAway(OnScreen onScreen = {});

    // Minimises every main window of the program that shows (not the capture's panels).
    void putAway();
    // Withdraws those the window manager left on the screen.
    void withdrawThoseStillShown();
    // Every window put away shows again, as it was before.
    void bringBack();

private:
    struct Away {
        QPointer<QWidget> window;
        bool withdrawn = false;
    };

    OnScreen m_onScreen;
    std::vector<Away> m_away;
};

} // namespace qv
