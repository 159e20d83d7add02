#pragma once

#include "AXElement.h"
#include "AtspiToolkit.h"
#include "Scheduler.h"
#include "SurfacePlacement.h"
#include "WindowSystem.h"

#include <QRectF>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

typedef struct _AtspiAccessible AtspiAccessible;

namespace qv {

class AtspiElement;
class AtspiFocusTracker;
class X11WindowSystem;

// The accessibility interface of a Linux desktop: AT-SPI for the elements, X11 for which window
// lies where and which one is active. Every AT-SPI call waits at most 0.25 s, also on applications
// that have just started. On the thread the accessibility library runs on (AtspiThread).
class AtspiAccessibilityService final : public AccessibilityService {
public:
    // Asks the bus for the process behind an accessible's connection, as connectionProcessID() does.
    using OwnerQuestion = std::function<std::optional<qint64>(AtspiAccessible* accessible, bool* answered)>;

    // `clock` tells how long an application found is trusted; `askOwner` asks the bus for the
    // process of a connection.
    AtspiAccessibilityService(const X11WindowSystem& windows, AtspiFocusTracker& focus, const Scheduler& clock,
                              OwnerQuestion askOwner = &connectionProcessID);

    AXElementRef elementAt(QPointF point, bool* answered = nullptr) override;
    AXElementRef applicationElement(qint64 processID) override;
    std::optional<RunningApplication> frontmostApplication() override;
    std::optional<RunningApplication> runningApplication(qint64 processID) override;
    SecureFieldSearch secureFieldFrames(const QRectF& area, SecureFieldWalk walk) override;

    // The focused element of an application: the newest focus event's element while it keeps the
    // focus, else the focused element found in the application's active window.
    AXElementRef focusedElement(AtspiElement& application);

    std::shared_ptr<AtspiElement> wrap(AtspiAccessible* accessible);

    // The title the window manager shows for an application's window, found by its process and
    // bounds.
    std::optional<QString> windowManagerTitle(AtspiElement& window);

    // The process of an element's application, asked once for the life of its connection to the bus.
    // `answered`, when given, tells whether the bus answered; none is then a connection that has gone.
    std::optional<qint64> processID(AtspiElement& element, bool* answered = nullptr);

    // The toolkit of an element's application, asked once for the life of its connection to the bus.
    AtspiToolkit toolkit(AtspiElement& element);

    // Where the positions of an element whose toolkit reports them relative to its window lie on
    // the screen. A window is the X window of the same process that bears its name (else the one
    // nearest its size, at the scale it is drawn at), less the border its toolkit draws around its
    // content; a popover or tooltip is the popup window of the process of its size. The identity when
    // neither is found.
    SurfacePlacement placement(AtspiElement& element);

    // How often the desktop was asked for its applications: each time costs a question to every
    // application on the bus.
    int applicationLookups() const { return m_applicationLookups; }

    // The process behind an accessible's connection to the bus, as the bus tells within the
    // program's time-out; none when it does not answer or the connection has gone. `answered`, when
    // given, is false when the bus did not answer in time: the connection may still be there.
    static std::optional<qint64> connectionProcessID(AtspiAccessible* accessible, bool* answered = nullptr);

    // Connects to the accessibility bus once, with the program's time-outs; false without a bus.
    static bool connectBus();

    // The window in front, or the one this program's panel handed the focus to when the window
    // manager calls the panel active. Asks only the window system.
    static std::optional<WindowInfo> windowWorkedIn(const X11WindowSystem& windows);

    // The longest any question to the accessibility bus may hold up the input.
    static constexpr std::chrono::milliseconds busTimeout{250};

private:
    // One found a moment ago is taken again only while its connection is on the bus; one that left
    // it, or came back on a new connection, is looked for again. Applications whose process the bus
    // did not tell in time are asked again for a while when the one sought was not found.
    std::shared_ptr<AtspiElement> application(qint64 processID);
    // Whether the application's connection is still on the bus: the accessibility library may
    // answer for an application that has gone from what it cached. A process that came back on a
    // new connection is not on the old one; a bus that does not answer in time says nothing.
    bool isOnTheBus(AtspiElement& application, qint64 processID);
    // An application with its shown windows.
    struct ApplicationWindows {
        std::shared_ptr<AtspiElement> application;
        std::vector<std::shared_ptr<AtspiElement>> windows;
    };
    // None when the application is not on the bus, or (`answered` false) does not answer.
    std::optional<ApplicationWindows> applicationWindows(qint64 processID, bool* answered = nullptr);
    // None when the application does not answer.
    std::optional<std::vector<std::shared_ptr<AtspiElement>>> showingWindows(AtspiElement& application);
    // `isGtk`: whether the elements come from a GTK application.
    AXElementRef descend(std::shared_ptr<AtspiElement> from, QPointF point, bool isGtk);
    std::shared_ptr<AtspiElement> childAt(AtspiElement& element, QPointF point, bool isGtkWindow);
    std::shared_ptr<AtspiElement> popupAt(const std::vector<std::shared_ptr<AtspiElement>>& windows, QPointF point);
    // A GTK 4 popup's part at the point, by the places its parts report.
    std::shared_ptr<AtspiElement> partOfPopupAt(AtspiElement& popup, QPointF point);
    // The popup found last in this X window, read afresh, while it still shows at the point.
    std::shared_ptr<AtspiElement> knownPopup(quint32 windowID, QPointF point);
    // The entry of a menu or list of that process that has the focus, when it lies at the point.
    std::shared_ptr<AtspiElement> focusedAt(qint64 processID, QPointF point);
    SurfacePlacement windowPlacement(AtspiElement& window);
    SurfacePlacement popupPlacement(AtspiElement& popup);
    // A password field now, or one that was when it was seen before.
    bool isPasswordField(AtspiElement& element);

    const X11WindowSystem& m_windows;
    AtspiFocusTracker& m_focus;
    const Scheduler& m_clock;
    const OwnerQuestion m_askOwner;
    // Searching an application for its popup asks about every shown element; the pointer resting
    // on an open list and the press on its entry find the popup here instead.
    quint32 m_popupWindow = 0;
    std::shared_ptr<AtspiElement> m_popup;
    // Whether the popup's application is a GTK one; a popup itself may not name its toolkit.
    bool m_popupIsGtk = false;
    // The password fields seen so far, by bus name and object path: a field whose "show password"
    // toggle makes it show its text loses its password role, but its text is no less secret.
    using ObjectAddress = std::pair<std::string, std::string>;
    std::set<ObjectAddress> m_passwordFields;
    // Where the last password-field walk that its time cut short stopped, for a walk that goes on.
    struct UnfinishedWalk {
        // An element whose children from `from` on are still to be walked.
        struct Place {
            std::shared_ptr<AtspiElement> element;
            int from = 0;
        };
        quint64 page = 0;
        quint32 window = 0;
        QRectF area;
        std::vector<Place> pending;
        std::vector<QRectF> frames;
    };
    std::optional<UnfinishedWalk> m_unfinishedWalk;
    // The process of each application on the bus, by its connection's name: a connection keeps
    // its process for life, and its name is never given to another.
    std::map<std::string, qint64> m_processIDs;
    // The toolkit of each application on the bus, by its connection's name.
    std::map<std::string, AtspiToolkit> m_toolkits;
    // An inspection asks for the same applications several times, and the pointer resting on a
    // control has it read again every second: what was found is trusted for a moment.
    template <class Value>
    struct Recent {
        Value value;
        Scheduler::TimePoint at;
    };
    std::map<qint64, Recent<std::shared_ptr<AtspiElement>>> m_recentApplications;
    std::map<qint64, Recent<RunningApplication>> m_recentRunning;
    int m_applicationLookups = 0;
};

} // namespace qv
