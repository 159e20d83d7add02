#include "AtspiFocusTracker.h"

#include "AtspiAccessibilityService.h"
#include "InspectionDeadline.h"

#include <QCoreApplication>

#include <atspi/atspi.h>

#include <atomic>
#include <utility>

namespace qv {

namespace {

// The shared tracker's verdict, read by the input listener on the window thread.
std::atomic<bool> s_secureFocus = false;

} // namespace

AtspiFocusTracker& AtspiFocusTracker::shared()
{
    // Never destroyed: the thread it lives on may still run while the program's statics go.
    static auto* const tracker = new AtspiFocusTracker(true, &AtspiAccessibilityService::connectionProcessID);
    return *tracker;
}

AtspiFocusTracker::AtspiFocusTracker(AtspiAccessibilityService::OwnerQuestion askOwner)
    : AtspiFocusTracker(false, std::move(askOwner))
{
}

AtspiFocusTracker::AtspiFocusTracker(bool publishes, AtspiAccessibilityService::OwnerQuestion askOwner)
    : m_publishes(publishes)
    , m_askOwner(std::move(askOwner))
{
    if (!AtspiAccessibilityService::connectBus())
        return;
    m_listener = atspi_event_listener_new(&AtspiFocusTracker::onEvent, this, nullptr);
    GError* error = nullptr;
    if (!atspi_event_listener_register(m_listener, "object:state-changed:focused", &error)) {
        g_clear_error(&error);
        g_clear_object(&m_listener);
    }
}

AtspiFocusTracker::~AtspiFocusTracker()
{
    if (m_listener) {
        atspi_event_listener_deregister(m_listener, "object:state-changed:focused", nullptr);
        g_clear_object(&m_listener);
    }
    clear();
}

void AtspiFocusTracker::onEvent(AtspiEvent* event, void* tracker)
{
    auto* self = static_cast<AtspiFocusTracker*>(tracker);
    if (event->source) {
        if (event->detail1 != 0)
            self->noteFocused(event->source);
        else if (event->source == self->m_focused)
            self->clear();
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void AtspiFocusTracker::noteFocused(AtspiAccessible* accessible)
{
    if (accessible == m_focused)
        return;
    clear();
    m_focused = static_cast<AtspiAccessible*>(g_object_ref(accessible));
    askProcessID();
    // This program answers the bus on its window thread: asked from there, one of its own elements
    // would hold its windows for the whole bus time-out at every focus change in them. A capture
    // leaves this program's windows out anyway.
    if (m_processID == QCoreApplication::applicationPid())
        return;
    GError* error = nullptr;
    m_role = atspi_accessible_get_role(accessible, &error);
    g_clear_error(&error);
    publish();
}

qint64 AtspiFocusTracker::focusedProcessID()
{
    // A busy machine's bus may miss the time-out: that says nothing of the element's program. An
    // inspection out of time asks nothing more.
    if (m_focused && m_processIDUntold && !InspectionDeadline::current().hasExpired())
        askProcessID();
    return m_processID;
}

void AtspiFocusTracker::askProcessID()
{
    bool answered = true;
    m_processID = m_askOwner(m_focused, &answered).value_or(0);
    m_processIDUntold = !answered;
}

void AtspiFocusTracker::clear()
{
    ++m_changes;
    g_clear_object(&m_focused);
    m_processID = 0;
    m_processIDUntold = false;
    m_role = 0;
    publish();
}

bool AtspiFocusTracker::isFocusedElementSecure() const
{
    return m_focused && m_role == ATSPI_ROLE_PASSWORD_TEXT;
}

void AtspiFocusTracker::publish() const
{
    if (m_publishes)
        s_secureFocus = isFocusedElementSecure();
}

bool AtspiFocusTracker::isSecureFocus()
{
    return s_secureFocus;
}

} // namespace qv
