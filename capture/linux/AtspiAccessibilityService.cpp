#include "AtspiAccessibilityService.h"

#include "AXRoles.h"
#include "AtspiElement.h"
#include "AtspiFocusTracker.h"
#include "AtspiRoleTable.h"
#include "AtspiThread.h"
#include "InspectionDeadline.h"
#include "ProcessApplication.h"
#include "SystemScheduler.h"
#include "X11WindowSystem.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <atspi/atspi.h>
#include <dbus/dbus.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace qv {

namespace {

// Elements visited when searching a subtree (popups, the focused element).
constexpr int searchLimit = 3000;
// The longest walks of a subtree: for the element with the focus and for a popup at a point.
constexpr std::chrono::milliseconds focusSearchTime(500);
constexpr std::chrono::milliseconds popupSearchTime(1000);
// The longest a password-field walk reads one container's children before it looks at them.
constexpr std::chrono::milliseconds childBatchTime(50);
// Elements descended through from a window to the element at a point.
constexpr int descentLimit = 64;
// Elements looked at when a child lies outside its parent's bounds.
constexpr int outsideSearchLimit = 64;
// How long an application found is taken without asking the desktop again: longer than the
// pointer rests between two readings, far shorter than it takes a process's number to be reused.
constexpr std::chrono::seconds recentApplicationLife(2);
// How long, and how many more times, the applications whose process the bus did not tell in time
// are asked again when the one sought is not found: on a busy machine the bus may miss one time-out
// and answer the next question at once. A stalled bus holds a lookup at most a second and one
// time-out longer (never past what the question is waited for), within the two seconds a press
// waits for its control.
constexpr std::chrono::milliseconds ownerRetryTime(1000);
constexpr int ownerRetryRounds = 3;

// The name of the bus connection an accessible lives on; empty when unknown.
std::string busName(AtspiAccessible* accessible)
{
    const AtspiObject* object = ATSPI_OBJECT(accessible);
    return object->app && object->app->bus_name ? std::string(object->app->bus_name) : std::string();
}

template <class Map>
void forgetOld(Map& recent, Scheduler::TimePoint now)
{
    std::erase_if(recent, [now](const auto& entry) { return now - entry.second.at >= recentApplicationLife; });
}

double distance(const QRectF& a, const QRectF& b)
{
    return std::abs(a.x() - b.x()) + std::abs(a.y() - b.y()) + std::abs(a.width() - b.width())
           + std::abs(a.height() - b.height());
}

} // namespace

std::shared_ptr<AccessibilityService> AccessibilityService::system()
{
    // Never destroyed: the thread it lives on may still run while the program's statics go.
    static const auto* const service = new std::shared_ptr<AtspiAccessibilityService>(std::make_shared<AtspiAccessibilityService>(
        X11WindowSystem::shared(), AtspiFocusTracker::shared(), SystemScheduler::shared()));
    return *service;
}

bool AtspiAccessibilityService::connectBus()
{
    if (AtspiThread::serving() == AtspiThread::Serving::refused)
        return false;
    static const bool connected = [] {
        if (atspi_init() > 1)
            return false;
        atspi_set_timeout(int(busTimeout.count()), int(busTimeout.count()));
        AtspiAccessible* desktop = atspi_get_desktop(0);
        if (!desktop)
            return false;
        GError* error = nullptr;
        atspi_accessible_get_child_count(desktop, &error);
        g_object_unref(desktop);
        const bool reachable = error == nullptr;
        g_clear_error(&error);
        return reachable;
    }();
    return connected;
}

std::optional<qint64> AtspiAccessibilityService::connectionProcessID(AtspiAccessible* accessible, bool* answered)
{
    // Asked here because the accessibility library asks with no bound of its own: a stalled bus
    // would hold each press up to D-Bus's default of 25 s.
    const std::string connection = busName(accessible);
    DBusConnection* bus = atspi_get_a11y_bus();
    if (answered)
        *answered = bus != nullptr;
    if (!bus || connection.empty())
        return std::nullopt;
    DBusMessage* question = dbus_message_new_method_call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                         "org.freedesktop.DBus", "GetConnectionUnixProcessID");
    if (!question)
        return std::nullopt;
    const char* name = connection.c_str();
    dbus_message_append_args(question, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusError error;
    dbus_error_init(&error);
    DBusMessage* reply =
        dbus_connection_send_with_reply_and_block(bus, question, int(busTimeout.count()), &error);
    dbus_message_unref(question);
    std::optional<qint64> result;
    dbus_uint32_t pid = 0;
    if (reply && dbus_message_get_args(reply, &error, DBUS_TYPE_UINT32, &pid, DBUS_TYPE_INVALID))
        result = qint64(pid);
    // A question not answered in time says nothing of the connection; "no owner" says it has gone.
    if (answered && !reply)
        *answered = !dbus_error_has_name(&error, DBUS_ERROR_NO_REPLY) && !dbus_error_has_name(&error, DBUS_ERROR_TIMEOUT);
    if (reply)
        dbus_message_unref(reply);
    dbus_error_free(&error);
    return result;
}

AtspiAccessibilityService::AtspiAccessibilityService(const X11WindowSystem& windows, AtspiFocusTracker& focus,
                                                     const Scheduler& clock, OwnerQuestion askOwner)
    : m_windows(windows)
    , m_focus(focus)
    , m_clock(clock)
    , m_askOwner(std::move(askOwner))
{
}

std::shared_ptr<AtspiElement> AtspiAccessibilityService::wrap(AtspiAccessible* accessible)
{
    return std::make_shared<AtspiElement>(accessible, *this);
}

std::shared_ptr<AtspiElement> AtspiAccessibilityService::application(qint64 processID)
{
    // This program answers the bus on its window thread, so a question to itself from there would
    // wait out the time-out; a capture leaves its windows out anyway.
    if (processID <= 0 || processID == QCoreApplication::applicationPid() || !connectBus())
        return nullptr;
    const auto now = m_clock.now();
    forgetOld(m_recentApplications, now);
    if (const auto recent = m_recentApplications.find(processID); recent != m_recentApplications.end()) {
        if (isOnTheBus(*recent->second.value, processID))
            return recent->second.value;
        m_recentApplications.erase(recent);
    }
    ++m_applicationLookups;
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    std::shared_ptr<AtspiElement> found;
    std::map<std::string, qint64> present;
    // False when the bus did not tell the application's process in time.
    const auto take = [&](std::shared_ptr<AtspiElement>& application) {
        bool answered = true;
        const auto pid = this->processID(*application, &answered);
        if (!answered)
            return false;
        if (const auto name = busName(application->accessible()); pid && !name.empty())
            present.emplace(name, *pid);
        if (!found && pid == processID)
            found = application;
        return true;
    };
    // The registry lists the applications, not the programs themselves: the list is read whole, so
    // that what is kept of the applications on the bus stays true.
    std::vector<std::shared_ptr<AtspiElement>> untold;
    for (auto& application : wrap(desktop)->children(QDeadlineTimer(QDeadlineTimer::Forever))) {
        if (!take(application))
            untold.push_back(std::move(application));
    }
    // One whose process the bus did not tell may be the one sought: not on the bus is only what
    // the bus says.
    const QDeadlineTimer retryEnd = std::min(InspectionDeadline::current(), QDeadlineTimer(ownerRetryTime));
    for (int round = 0; round < ownerRetryRounds && !found && !untold.empty() && !retryEnd.hasExpired(); ++round) {
        for (auto application = untold.begin(); application != untold.end() && !found && !retryEnd.hasExpired();)
            application = take(*application) ? untold.erase(application) : std::next(application);
    }
    // Only the applications still on the bus are kept.
    std::erase_if(m_toolkits, [&present](const auto& entry) { return !present.contains(entry.first); });
    m_processIDs = std::move(present);
    if (found)
        m_recentApplications[processID] = {found, now};
    return found;
}

bool AtspiAccessibilityService::isOnTheBus(AtspiElement& application, qint64 processID)
{
    bool answered = true;
    const auto owner = m_askOwner(application.accessible(), &answered);
    return !answered || owner == processID;
}

std::optional<qint64> AtspiAccessibilityService::processID(AtspiElement& element, bool* answered)
{
    if (answered)
        *answered = true;
    const std::string name = busName(element.accessible());
    if (const auto known = m_processIDs.find(name); !name.empty() && known != m_processIDs.end())
        return known->second;
    const auto pid = m_askOwner(element.accessible(), answered);
    if (pid)
        m_processIDs.emplace(name, *pid);
    return pid;
}

AtspiToolkit AtspiAccessibilityService::toolkit(AtspiElement& element)
{
    const std::string name = busName(element.accessible());
    if (const auto known = m_toolkits.find(name); !name.empty() && known != m_toolkits.end())
        return known->second;
    // Only an application's root is sure to tell its toolkit.
    GError* error = nullptr;
    AtspiAccessible* application = atspi_accessible_get_application(element.accessible(), &error);
    g_clear_error(&error);
    if (!application)
        return {};
    gchar* toolkitName = atspi_accessible_get_toolkit_name(application, &error);
    g_clear_error(&error);
    gchar* toolkitVersion = atspi_accessible_get_toolkit_version(application, &error);
    g_clear_error(&error);
    const AtspiToolkit toolkit =
        AtspiToolkit::of(QString::fromUtf8(toolkitName ? toolkitName : ""), QString::fromUtf8(toolkitVersion ? toolkitVersion : ""));
    g_free(toolkitName);
    g_free(toolkitVersion);
    g_object_unref(application);
    if (!name.empty())
        m_toolkits.emplace(name, toolkit);
    return toolkit;
}

SurfacePlacement AtspiAccessibilityService::placement(AtspiElement& element)
{
    if (element.isPopup())
        return popupPlacement(element);
    if (element.isTopLevel())
        return windowPlacement(element);
    const auto surface = element.enclosingSurface();
    return surface ? surface->placement() : SurfacePlacement{};
}

SurfacePlacement AtspiAccessibilityService::windowPlacement(AtspiElement& window)
{
    const auto reported = window.reportedExtents();
    const auto processID = window.processID();
    if (!reported || !processID)
        return {};
    const QString name = window.name().value_or(QString());
    std::optional<QRectF> best;
    std::pair<bool, double> bestScore{true, std::numeric_limits<double>::infinity()};
    for (const X11WindowSystem::Surface& surface : m_windows.surfaces(*processID)) {
        if (surface.isPopup)
            continue;
        const std::pair<bool, double> score{name.isEmpty() || surface.title != name,
                                            SurfacePlacement::misfit(surface.area, *reported)};
        if (score < bestScore) {
            bestScore = score;
            best = surface.area;
        }
    }
    return best ? SurfacePlacement::ofWindow(*best, *reported) : SurfacePlacement{};
}

SurfacePlacement AtspiAccessibilityService::popupPlacement(AtspiElement& popup)
{
    // GTK 4 reports a popover where the control that opened it lies (a tooltip, somewhere in its
    // window), and draws it in a popup window of the size it reports, at the scale of its window.
    const auto window = std::static_pointer_cast<AtspiElement>(popup.element(AXAttribute::window));
    const SurfacePlacement inWindow = window ? window->placement() : SurfacePlacement{};
    const auto reported = popup.reportedExtents();
    const auto processID = popup.processID();
    if (!reported || !processID)
        return inWindow;
    for (const X11WindowSystem::Surface& surface : m_windows.surfaces(*processID)) {
        if (!surface.isPopup)
            continue;
        for (const QRectF& drawn : {surface.bounds, surface.area}) {
            if (SurfacePlacement::fitsPopup(drawn, *reported, inWindow.scale))
                return SurfacePlacement::ofPopup(drawn, *reported, inWindow.scale);
        }
    }
    return inWindow;
}

AXElementRef AtspiAccessibilityService::applicationElement(qint64 processID)
{
    return application(processID);
}

std::optional<std::vector<std::shared_ptr<AtspiElement>>>
AtspiAccessibilityService::showingWindows(AtspiElement& application)
{
    bool answered = false;
    std::vector<std::shared_ptr<AtspiElement>> windows = application.children(InspectionDeadline::current(), &answered);
    if (!answered)
        return std::nullopt;
    std::erase_if(windows, [](const std::shared_ptr<AtspiElement>& window) { return !window->isShown(); });
    return windows;
}

std::optional<AtspiAccessibilityService::ApplicationWindows>
AtspiAccessibilityService::applicationWindows(qint64 processID, bool* answered)
{
    auto app = application(processID);
    if (!app)
        return std::nullopt;
    // A busy application is asked once: each question to it waits out the time-out.
    auto windows = showingWindows(*app);
    if (answered)
        *answered = windows.has_value();
    if (!windows)
        return std::nullopt;
    return ApplicationWindows{std::move(app), std::move(*windows)};
}

std::shared_ptr<AtspiElement> AtspiAccessibilityService::childAt(AtspiElement& element, QPointF point, bool isGtkWindow)
{
    // GTK draws a window's popovers inside the window, as children of the window like its content:
    // the last shown child at the point lies on top.
    if (isGtkWindow && element.atspiRole() != ATSPI_ROLE_APPLICATION && element.isTopLevel()) {
        auto children = element.showingChildren(/*includeHidden=*/true);
        for (auto child = children.rbegin(); child != children.rend(); ++child) {
            if (!(*child)->isShown())
                continue;
            if (const auto rect = (*child)->extents(); rect && rect->contains(point))
                return std::move(*child);
        }
    }
    // GTK 4 answers a hit test in a popover for some of its points only, with nothing or a part
    // beside them for the rest: it is asked only where the places its parts report hold none.
    if (element.isPopup()) {
        if (auto part = partOfPopupAt(element, point))
            return part;
    }
    if (AtspiComponent* component = atspi_accessible_get_component_iface(element.accessible())) {
        const bool inWindow = element.toolkit().reportsWindowRelativeExtents;
        const QPointF asked = element.placement().toReported(point - element.misplacement());
        GError* error = nullptr;
        AtspiAccessible* child = atspi_component_get_accessible_at_point(
            component, qRound(asked.x()), qRound(asked.y()), inWindow ? ATSPI_COORD_TYPE_WINDOW : ATSPI_COORD_TYPE_SCREEN,
            &error);
        g_clear_error(&error);
        g_object_unref(component);
        if (child && child != element.accessible()) {
            auto found = wrap(child);
            found->placeIn(element);
            return found;
        }
        if (child)
            g_object_unref(child);
    }
    // The toolkit found no child there, yet one may lie outside its parent's bounds (a notebook
    // page is the child of its tab, which covers only the tab's label): the smallest shown element
    // at the point among a few children and grandchildren. Tables and lists that manage their
    // descendants answer hit tests themselves and may hold millions of cells.
    // Controls hold nothing else to find, so only tabs and containers are searched.
    const int role = element.atspiRole();
    if (element.isTooLargeToWalk()
        || (role != ATSPI_ROLE_PAGE_TAB_LIST && role != ATSPI_ROLE_PAGE_TAB
            && !AXRoles::opaque().contains(AtspiRoleTable::axRole(role, {}))))
        return nullptr;
    std::shared_ptr<AtspiElement> best;
    double bestArea = std::numeric_limits<double>::infinity();
    int visited = 0;
    for (auto& child : element.showingChildren()) {
        std::vector<std::shared_ptr<AtspiElement>> candidates;
        if (visited < outsideSearchLimit)
            candidates = child->showingChildren();
        candidates.push_back(std::move(child));
        for (auto& candidate : candidates) {
            if (++visited > outsideSearchLimit)
                return best;
            const auto rect = candidate->extents();
            if (rect && rect->contains(point) && rect->width() * rect->height() < bestArea) {
                bestArea = rect->width() * rect->height();
                best = std::move(candidate);
            }
        }
    }
    return best;
}

AXElementRef AtspiAccessibilityService::descend(std::shared_ptr<AtspiElement> from, QPointF point, bool isGtk)
{
    std::shared_ptr<AtspiElement> current = std::move(from);
    for (int step = 0; step < descentLimit; ++step) {
        // Only where the descent starts can there be a window: below it lie its parts.
        auto child = childAt(*current, point, /*isGtkWindow=*/isGtk && step == 0);
        if (!child)
            break;
        current = std::move(child);
    }
    // A press into the field of a drop-down list that takes typed text is a press into the field.
    if (current->atspiRole() == ATSPI_ROLE_COMBO_BOX) {
        if (auto field = current->editableField()) {
            if (const auto rect = field->extents(); rect && rect->contains(point))
                return field;
        }
    }
    // A drop-down list's own list may lie over the control: hidden but shown to the bus (web
    // pages), or opened by the press with the current entry over the control. A press there is on
    // the control, unless the list was open and an entry other than the current one lies there.
    const int role = current->atspiRole();
    if (role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_MENU_ITEM || role == ATSPI_ROLE_LIST_ITEM
        || role == ATSPI_ROLE_LIST || role == ATSPI_ROLE_LIST_BOX) {
        auto ancestor = std::static_pointer_cast<AtspiElement>(current->element(AXAttribute::parent));
        for (int level = 0; ancestor && level < 2; ++level) {
            if (ancestor->atspiRole() == ATSPI_ROLE_COMBO_BOX) {
                const auto rect = ancestor->extents();
                const bool isCurrentEntry = current->hasState(ATSPI_STATE_SELECTED)
                                            || (role != ATSPI_ROLE_MENU_ITEM && role != ATSPI_ROLE_LIST_ITEM);
                if (rect && rect->contains(point) && (isCurrentEntry || !ancestor->hasState(ATSPI_STATE_EXPANDED)))
                    return ancestor;
                break;
            }
            ancestor = std::static_pointer_cast<AtspiElement>(ancestor->element(AXAttribute::parent));
        }
    }
    return current;
}

std::optional<QString> AtspiAccessibilityService::windowManagerTitle(AtspiElement& window)
{
    const auto processID = window.processID();
    const auto bounds = window.extents();
    if (!processID || !bounds)
        return std::nullopt;
    // Usually the window shown at its own centre; else the nearest window of its program.
    if (const auto hit = m_windows.windowAt(bounds->center()); hit && hit->window.processID == *processID
        && !hit->window.title.isEmpty())
        return hit->window.title;
    std::optional<QString> title;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const WindowInfo& info : m_windows.windows()) {
        if (info.processID != *processID || !info.isOnScreen || info.title.isEmpty())
            continue;
        const double offset = distance(info.frame, *bounds);
        if (offset < bestDistance) {
            bestDistance = offset;
            title = info.title;
        }
    }
    return title;
}

std::shared_ptr<AtspiElement>
AtspiAccessibilityService::popupAt(const std::vector<std::shared_ptr<AtspiElement>>& windows, QPointF point)
{
    // A popup (a drop-down list, a menu) belongs to the control that opened it but lies outside
    // that control's bounds: the smallest such showing element at the point is the popup there.
    std::vector<std::pair<std::shared_ptr<AtspiElement>, QRectF>> pending;
    for (const auto& window : windows)
        pending.emplace_back(window, window->extents().value_or(QRectF()));
    std::shared_ptr<AtspiElement> best;
    double bestArea = std::numeric_limits<double>::infinity();
    int visited = 0;
    const QDeadlineTimer deadline(popupSearchTime);
    while (!pending.empty() && visited < searchLimit && !deadline.hasExpired()) {
        auto [element, bounds] = std::move(pending.back());
        pending.pop_back();
        for (auto& candidate : element->children(deadline)) {
            if (++visited > searchLimit || deadline.hasExpired())
                break;
            if (!candidate->isShown())
                continue;
            const QRectF rect = candidate->extents().value_or(QRectF());
            if (rect.contains(point) && !bounds.adjusted(-1, -1, 1, 1).contains(rect)
                && rect.width() * rect.height() < bestArea) {
                best = candidate;
                bestArea = rect.width() * rect.height();
            }
            pending.emplace_back(std::move(candidate), rect);
        }
    }
    return best;
}

std::shared_ptr<AtspiElement> AtspiAccessibilityService::partOfPopupAt(AtspiElement& popup, QPointF point)
{
    // The smallest shown part at the point, going only into parts that hold the point: a row
    // scrolled out of view lies outside the part that shows it. A popup within the popup is asked
    // on its own. A walk cut short names nothing rather than a part beside the point.
    const QDeadlineTimer deadline = std::min(InspectionDeadline::current(), QDeadlineTimer(popupSearchTime));
    std::vector<std::shared_ptr<AtspiElement>> pending = popup.children(deadline);
    std::shared_ptr<AtspiElement> best;
    double bestArea = std::numeric_limits<double>::infinity();
    for (int visited = 0; !pending.empty(); ++visited) {
        if (visited >= searchLimit || deadline.hasExpired())
            return nullptr;
        std::shared_ptr<AtspiElement> part = std::move(pending.back());
        pending.pop_back();
        if (!part->isShown() || part->isPopup())
            continue;
        const std::optional<QRectF> rect = part->extents();
        if (!rect || !rect->contains(point))
            continue;
        if (rect->width() * rect->height() < bestArea) {
            bestArea = rect->width() * rect->height();
            best = part;
        }
        for (auto& child : part->children(deadline))
            pending.push_back(std::move(child));
    }
    return deadline.hasExpired() ? nullptr : best;
}

std::shared_ptr<AtspiElement> AtspiAccessibilityService::knownPopup(quint32 windowID, QPointF point)
{
    if (!m_popup || windowID != m_popupWindow)
        return nullptr;
    auto popup = wrap(static_cast<AtspiAccessible*>(g_object_ref(m_popup->accessible())));
    if (const auto bounds = popup->extents(); popup->isShown() && bounds && bounds->contains(point))
        return popup;
    m_popup.reset();
    return nullptr;
}

AXElementRef AtspiAccessibilityService::elementAt(QPointF point, bool* answered)
{
    if (answered)
        *answered = true;
    if (!connectBus())
        return nullptr;
    const auto hit = m_windows.windowAt(point);
    if (hit && hit->isPopup) {
        if (auto popup = knownPopup(hit->window.id, point))
            return descend(std::move(popup), point, m_popupIsGtk);
    }
    qint64 processID = hit ? hit->window.processID : 0;
    // Popups often do not name their process; they belong to the application in front.
    if (processID <= 0) {
        const auto front = m_windows.frontmostWindow();
        processID = front ? front->processID : 0;
    }
    // The entry of an open menu under the pointer has the focus (a menu follows the pointer with
    // it): no walk through the program's windows looks for the menu then, which in a large program
    // on a busy machine may not end in time.
    if (hit && hit->isPopup) {
        if (auto entry = focusedAt(processID, point))
            return descend(std::move(entry), point, false);
    }
    const auto found = applicationWindows(processID, answered);
    if (!found) {
        // A program's window that is not on the bus (no support, or not yet registered) was not
        // asked: what lies there is unknown, not nothing. A desktop panel is no such window: the
        // tray icons in it are other programs' (this one's among them).
        if (answered && hit && processID > 0 && !m_windows.isDesktopPanel(hit->window.id))
            *answered = false;
        return nullptr;
    }
    const auto& windows = found->windows;
    const bool isGtk = found->application->isFromToolkit("GTK");

    if (!hit || !hit->isPopup) {
        // The application's window that the X server shows there.
        std::shared_ptr<AtspiElement> best;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (const auto& window : windows) {
            const auto bounds = window->extents();
            if (!bounds || !bounds->contains(point))
                continue;
            const double offset = hit ? distance(*bounds, hit->window.frame) : 0;
            if (offset < bestDistance) {
                best = window;
                bestDistance = offset;
            }
        }
        if (best)
            return descend(best, point, isGtk);
    }
    if (auto popup = popupAt(windows, point)) {
        if (hit && hit->isPopup) {
            m_popupWindow = hit->window.id;
            m_popup = popup;
            m_popupIsGtk = isGtk;
        }
        return descend(std::move(popup), point, isGtk);
    }
    return nullptr;
}

std::shared_ptr<AtspiElement> AtspiAccessibilityService::focusedAt(qint64 processID, QPointF point)
{
    AtspiAccessible* focused = m_focus.focused();
    if (!focused || processID <= 0 || m_focus.focusedProcessID() != processID)
        return nullptr;
    // A menu tells the focus of the entry the pointer entered last (without marking it focused); a
    // menu whose own entries show tells it for itself until the pointer enters one of them.
    auto element = wrap(static_cast<AtspiAccessible*>(g_object_ref(focused)));
    const auto isEntry = [](int role) {
        return role == ATSPI_ROLE_MENU_ITEM || role == ATSPI_ROLE_CHECK_MENU_ITEM || role == ATSPI_ROLE_RADIO_MENU_ITEM
               || role == ATSPI_ROLE_MENU || role == ATSPI_ROLE_LIST_ITEM;
    };
    const auto at = [&point](AtspiElement& entry) {
        const auto bounds = entry.isShown() ? entry.extents() : std::nullopt;
        return bounds && bounds->contains(point);
    };
    if (!isEntry(element->atspiRole()))
        return nullptr;
    if (at(*element))
        return element;
    if (element->atspiRole() != ATSPI_ROLE_MENU)
        return nullptr;
    for (auto& entry : element->showingChildren()) {
        if (isEntry(entry->atspiRole()) && at(*entry))
            return std::move(entry);
    }
    return nullptr;
}

AXElementRef AtspiAccessibilityService::focusedElement(AtspiElement& application)
{
    const auto processID = application.processID();
    if (!processID)
        return nullptr;
    const auto followed = [&]() -> std::shared_ptr<AtspiElement> {
        AtspiAccessible* focused = m_focus.focused();
        if (!focused || m_focus.focusedProcessID() != *processID)
            return nullptr;
        auto element = wrap(static_cast<AtspiAccessible*>(g_object_ref(focused)));
        return element->hasState(ATSPI_STATE_FOCUSED) ? element : nullptr;
    };
    if (auto element = followed())
        return element;
    // No usable focus event: look for the focused element in the application's active window.
    // The events keep coming in while the walk asks its way down; one of them outdates what the walk
    // finds (a popup's page that still says it has the focus beside the field that took it).
    quint64 seenChanges = m_focus.changes();
    const auto toldDuringTheWalk = [&]() -> std::shared_ptr<AtspiElement> {
        if (m_focus.changes() == seenChanges)
            return nullptr;
        seenChanges = m_focus.changes();
        return followed();
    };
    auto window = std::static_pointer_cast<AtspiElement>(application.element(AXAttribute::focusedWindow));
    if (!window)
        return toldDuringTheWalk();
    std::vector<std::shared_ptr<AtspiElement>> pending{window};
    int visited = 0;
    const QDeadlineTimer deadline(focusSearchTime);
    while (!pending.empty() && visited < searchLimit && !deadline.hasExpired()) {
        if (auto told = toldDuringTheWalk())
            return told;
        auto element = std::move(pending.back());
        pending.pop_back();
        for (auto& candidate : element->children(deadline)) {
            if (++visited > searchLimit || deadline.hasExpired())
                break;
            if (candidate->hasState(ATSPI_STATE_FOCUSED)) {
                if (auto told = toldDuringTheWalk())
                    return told;
                m_focus.noteFocused(candidate->accessible());
                return candidate;
            }
            if (candidate->isShown())
                pending.push_back(std::move(candidate));
        }
    }
    return toldDuringTheWalk();
}

SecureFieldSearch AtspiAccessibilityService::secureFieldFrames(const QRectF& area, SecureFieldWalk walk)
{
    std::optional<UnfinishedWalk> left = std::exchange(m_unfinishedWalk, std::nullopt);
    SecureFieldSearch search;
    const auto front = windowWorkedIn(m_windows);
    // An application that is not on the bus has no fields to find; one that is and did not answer
    // may have some.
    bool answered = true;
    auto found = front ? applicationWindows(front->processID, &answered) : std::nullopt;
    if (!found) {
        search.isComplete = answered;
        return search;
    }
    // Only what shows can be in the picture; a part whose bounds lie outside it holds nothing of it.
    const auto mayShowIn = [&](AtspiElement& element) {
        const std::optional<QRectF> bounds = element.extents();
        return !bounds || bounds->isEmpty() || bounds->intersects(area);
    };
    std::vector<UnfinishedWalk::Place> pending;
    if (walk.goesOn && left && left->page == walk.page && left->window == front->id && left->area == area) {
        pending = std::move(left->pending);
        search.frames = std::move(left->frames);
    } else {
        for (auto& window : found->windows) {
            if (mayShowIn(*window))
                pending.push_back({.element = std::move(window)});
        }
    }
    // A step waits for this walk, so its time bounds it (a web page's tree is huge). Whatever it did
    // not reach or could not read may hold a field: then the fields it found are not all there are,
    // and the search is made again, going on from the child where this walk stopped.
    const QDeadlineTimer deadline(walk.time);
    bool whole = answered;
    bool unread = false;
    while (!pending.empty() && !deadline.hasExpired()) {
        UnfinishedWalk::Place place = std::move(pending.back());
        pending.pop_back();
        bool partAnswered = true;
        int count = 0;
        // Read a few at a time, so that the walk has time left to look at what it read.
        const QDeadlineTimer batch(std::min<qint64>(deadline.remainingTime(), childBatchTime.count()));
        std::vector<std::shared_ptr<AtspiElement>> children =
            place.element->childrenFrom(place.from, batch, &partAnswered, &count);
        unread = unread || !partAnswered;
        std::vector<UnfinishedWalk::Place> below;
        int next = place.from;
        for (auto& child : children) {
            // At least one child each walk, so that a walk made again always gets further.
            if (deadline.hasExpired() && next > place.from)
                break;
            ++next;
            const std::optional<bool> shown = child ? child->shownIfTold() : std::nullopt;
            if (!shown) {
                unread = true;
                continue;
            }
            if (!*shown)
                continue;
            if (isPasswordField(*child)) {
                const std::optional<QRectF> frame = child->extents();
                if (!frame)
                    unread = true;
                else if (frame->intersects(area) && std::find(search.frames.begin(), search.frames.end(), *frame)
                                                        == search.frames.end())
                    search.frames.push_back(*frame);
            } else if (mayShowIn(*child)) {
                below.push_back({.element = std::move(child)});
            }
        }
        if (next < count)
            pending.push_back({.element = std::move(place.element), .from = next});
        std::move(below.begin(), below.end(), std::back_inserter(pending));
    }
    // A part that could not be read is not read by going on: only a walk that stopped for its time is kept.
    if (!pending.empty() && !unread)
        m_unfinishedWalk = UnfinishedWalk{
            .page = walk.page, .window = front->id, .area = area, .pending = pending, .frames = search.frames};
    search.isComplete = whole && !unread && pending.empty();
    return search;
}

bool AtspiAccessibilityService::isPasswordField(AtspiElement& element)
{
    const AtspiObject* object = ATSPI_OBJECT(element.accessible());
    if (!object->app || !object->app->bus_name || !object->path)
        return element.atspiRole() == ATSPI_ROLE_PASSWORD_TEXT;
    ObjectAddress address{object->app->bus_name, object->path};
    if (m_passwordFields.contains(address))
        return true;
    if (element.atspiRole() != ATSPI_ROLE_PASSWORD_TEXT)
        return false;
    m_passwordFields.insert(std::move(address));
    return true;
}

std::optional<RunningApplication> AtspiAccessibilityService::runningApplication(qint64 processID)
{
    if (processID <= 0)
        return std::nullopt;
    const auto now = m_clock.now();
    forgetOld(m_recentRunning, now);
    if (const auto recent = m_recentRunning.find(processID); recent != m_recentRunning.end())
        return recent->second.value;
    std::optional<QString> ownName;
    if (const auto app = application(processID))
        ownName = app->string(AXAttribute::title);
    std::optional<RunningApplication> running = ProcessApplication::describe(processID, std::move(ownName), m_windows);
    if (!running)
        return std::nullopt;
    m_recentRunning[processID] = {*running, now};
    return running;
}

std::optional<WindowInfo> AtspiAccessibilityService::windowWorkedIn(const X11WindowSystem& windows)
{
    std::optional<WindowInfo> front = windows.frontmostWindow();
    // A window manager may call one of this program's panels active, which never keep the keyboard:
    // they hand the focus on to the window the user works in, and that window is the one in front.
    const qint64 own = QCoreApplication::applicationPid();
    if (front && front->processID == own) {
        if (auto focused = windows.focusedWindow(); focused && focused->processID > 0 && focused->processID != own)
            front = std::move(focused);
    }
    return front;
}

std::optional<RunningApplication> AtspiAccessibilityService::frontmostApplication()
{
    const std::optional<WindowInfo> front = windowWorkedIn(m_windows);
    // A panel that has the focus (for a tray icon's menu, say) is the desktop's, not an application
    // the user works in.
    if (!front || m_windows.isDesktopPanel(front->id))
        return std::nullopt;
    return runningApplication(front->processID);
}

} // namespace qv
