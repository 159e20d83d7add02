#pragma once

#include "SecureFieldSearch.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace qv {

// The accessibility attributes the inspector reads, named after the role vocabulary the program
// stores ("AXTitle", "AXParent", ...). Each platform answers them from its own accessibility bus.
enum class AXAttribute {
    role,
    subrole,
    roleDescription,
    identifier,
    help,
    title,
    description,
    value,
    placeholderValue,
    titleUIElement,
    enabled,
    selected,
    expanded,
    parent,
    window,
    focusedUIElement,
    focusedWindow,
    mainWindow,
};

class AXElement;
using AXElementRef = std::shared_ptr<AXElement>;

// One element of the accessibility tree, as seen during one inspection. Every read may fail (a
// time-out, a vanished element, a value of another type): failures read as absent. The element's
// own value is never read from an editable element.
class AXElement {
public:
    virtual ~AXElement() = default;

    virtual std::optional<QString> string(AXAttribute attribute) = 0;
    virtual std::optional<bool> boolean(AXAttribute attribute) = 0;
    virtual AXElementRef element(AXAttribute attribute) = 0;
    // Of the first `limit` children, those that show, in order, as far as the inspection's time
    // allows.
    virtual std::vector<AXElementRef> shownChildren(int limit) = 0;
    // Position and size in screen points.
    virtual std::optional<QPointF> position() = 0;
    virtual std::optional<QSizeF> size() = 0;
    virtual std::optional<qint64> processID() = 0;
};

// An application that runs on the desktop.
struct RunningApplication {
    qint64 processID = 0;
    std::optional<QString> localizedName;
    std::optional<QString> bundleIdentifier;
};

// The desktop's accessibility interface: where the inspector's questions start.
class AccessibilityService {
public:
    virtual ~AccessibilityService() = default;

    // The deepest element at a screen point, or null; `answered`, when given, is false when no
    // answer tells what is there: the application there is not on the bus, or did not answer.
    virtual AXElementRef elementAt(QPointF point, bool* answered = nullptr) = 0;
    // The accessibility element of an application (focused element, focused and main window).
    virtual AXElementRef applicationElement(qint64 processID) = 0;
    // The application the user works in.
    virtual std::optional<RunningApplication> frontmostApplication() = 0;
    virtual std::optional<RunningApplication> runningApplication(qint64 processID) = 0;
    // The frames (screen points) of the password fields the frontmost application shows at least
    // partly inside `area`, found in a walk of its shown windows that takes at most `walk`'s time. A
    // field seen as a password field before still counts as one after a "show password" toggle has
    // it show its text.
    virtual SecureFieldSearch secureFieldFrames(const QRectF& area, SecureFieldWalk walk) = 0;

    // The desktop's accessibility service (on the thread the accessibility library runs on).
    static std::shared_ptr<AccessibilityService> system();
};

} // namespace qv
