#pragma once

#include "HotKeyAction.h"
#include "HotKeyGrabber.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
#include <set>

namespace qv {

// The four capture actions as system-wide hot keys, so that they work while another program is in
// front: each press of one goes to the one handler as its action. The settings window shows
// `conflicts`, the actions whose key combination the desktop refused. Main thread only.
class GlobalHotKeys : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void(HotKeyAction)>;

    // The desktop's hot keys: grabs on the X11 display, or, without one, a keyboard that cannot be
    // reached (every installed action is then a conflict).
    static std::unique_ptr<HotKeyGrabber> desktopGrabber();

    explicit GlobalHotKeys(Handler handler, std::unique_ptr<HotKeyGrabber> grabber = desktopGrabber(),
                           QObject* parent = nullptr);
    ~GlobalHotKeys() override;

    // The actions whose hot key could not be registered at the last installation; empty when
    // nothing is installed.
    const QSet<HotKeyAction>& conflicts() const { return m_conflicts; }
    // The bindings last handed in; an action missing from them uses its default.
    const HotKeyBindings& bindings() const { return m_bindings; }
    bool isInstalled() const { return m_installed; }

    // Registers every action (its given binding, else its default) and returns the conflicts. When
    // already installed nothing changes and the present conflicts are returned. A refused
    // combination does not stop the others; when the keyboard cannot be reached at all, every
    // action is a conflict.
    QSet<HotKeyAction> install(const HotKeyBindings& bindings);
    // Lets go of every hot key; the conflicts become empty and the bindings stay.
    void uninstall();
    // While installed, registers everything anew when the bindings differ from the stored ones;
    // while not installed, only stores them. Returns the conflicts.
    QSet<HotKeyAction> reinstall(const HotKeyBindings& bindings);
    // While a shortcut is being recorded the installed hot keys let go of their keys, which then
    // reach the recorder instead of firing; afterwards the bindings stored by then are installed
    // again. An installation or uninstallation in between ends the suspension.
    void setSuspended(bool suspended);

Q_SIGNALS:
    void conflictsChanged(const QSet<HotKeyAction>& conflicts);

private:
    void insertConflict(HotKeyAction action);
    void clearConflicts();
    void releaseAll();
    void dispatch(quint32 id);

    QSet<HotKeyAction> m_conflicts;
    HotKeyBindings m_bindings;
    Handler m_handler;
    // The ids (the action's position among the four) whose combination is grabbed.
    std::set<quint32> m_grabbed;
    bool m_listening = false;
    bool m_installed = false;
    bool m_installAfterSuspension = false;
    std::unique_ptr<HotKeyGrabber> m_grabber;
};

} // namespace qv
