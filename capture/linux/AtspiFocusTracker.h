#pragma once

#include <QtGlobal>

typedef struct _AtspiAccessible AtspiAccessible;
typedef struct _AtspiEvent AtspiEvent;
typedef struct _AtspiEventListener AtspiEventListener;

namespace qv {

// Follows the desktop's keyboard focus from AT-SPI focus events, so that asking whether a
// password field has the focus costs no call on the bus. On the thread the accessibility library
// runs on, where its events arrive; isSecureFocus() serves any thread.
class AtspiFocusTracker {
public:
    AtspiFocusTracker();
    ~AtspiFocusTracker();
    AtspiFocusTracker(const AtspiFocusTracker&) = delete;
    AtspiFocusTracker& operator=(const AtspiFocusTracker&) = delete;

    // The element that last gained the focus and has not lost it, or null (borrowed reference).
    AtspiAccessible* focused() const { return m_focused; }
    qint64 focusedProcessID() const { return m_processID; }
    bool isFocusedElementSecure() const;
    // Whether the focus the shared tracker follows is in a password field; false before it runs.
    static bool isSecureFocus();
    // Remembers an element found to have the focus by other means.
    void noteFocused(AtspiAccessible* accessible);
    // Counts the changes of the focus it follows, so that a search can tell whether an event came
    // while it ran.
    quint64 changes() const { return m_changes; }

    static AtspiFocusTracker& shared();

private:
    // `publishes`: whether it tells isSecureFocus().
    explicit AtspiFocusTracker(bool publishes);
    static void onEvent(AtspiEvent* event, void* tracker);
    void publish() const;
    void clear();

    const bool m_publishes;
    AtspiEventListener* m_listener = nullptr;
    AtspiAccessible* m_focused = nullptr;
    qint64 m_processID = 0;
    int m_role = 0;
    quint64 m_changes = 0;
};

} // namespace qv
