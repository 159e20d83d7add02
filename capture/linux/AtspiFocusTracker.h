#pragma once

#include "AtspiAccessibilityService.h"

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
    // `askOwner` asks the bus for the process of a connection.
    explicit AtspiFocusTracker(
        AtspiAccessibilityService::OwnerQuestion askOwner = &AtspiAccessibilityService::connectionProcessID);
    ~AtspiFocusTracker();
    AtspiFocusTracker(const AtspiFocusTracker&) = delete;
    AtspiFocusTracker& operator=(const AtspiFocusTracker&) = delete;

    // The element that last gained the focus and has not lost it, or null (borrowed reference).
    AtspiAccessible* focused() const { return m_focused; }
    // The process of the focused element's program (0 when none or not known); asked again when the
    // bus did not tell it in time when the focus came.
    qint64 focusedProcessID();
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
    AtspiFocusTracker(bool publishes, AtspiAccessibilityService::OwnerQuestion askOwner);
    // Asks the bus for the focused element's process.
    void askProcessID();
    static void onEvent(AtspiEvent* event, void* tracker);
    void publish() const;
    void clear();

    const bool m_publishes;
    const AtspiAccessibilityService::OwnerQuestion m_askOwner;
    AtspiEventListener* m_listener = nullptr;
    AtspiAccessible* m_focused = nullptr;
    qint64 m_processID = 0;
    // Whether the bus left the question for m_processID unanswered.
    bool m_processIDUntold = false;
    int m_role = 0;
    quint64 m_changes = 0;
};

} // namespace qv
