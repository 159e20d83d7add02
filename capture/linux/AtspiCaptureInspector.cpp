// The capture's questions about controls on a Linux desktop: AT-SPI on its own thread, and the X
// window system for what is known without asking a program.
#include "AXInspector.h"
#include "AtspiAccessibilityService.h"
#include "AtspiThread.h"
#include "CaptureInspector.h"
#include "ProcessApplication.h"
#include "X11WindowSystem.h"

namespace qv {
namespace {

class AtspiCaptureInspector final : public CaptureInspector {
public:
    std::optional<ActionTarget> target(QPointF point) override
    {
        // Without the bus (or with the library left unconnected) no program was asked: the control
        // is unknown, and the press a step all the same, named by its application and window.
        if (!AtspiAccessibilityService::connectBus())
            return std::nullopt;
        bool answered = true;
        ActionTarget found = inspector().target(point, &answered);
        return answered ? std::optional(std::move(found)) : std::nullopt;
    }
    ActionTarget focusedTarget() override { return inspector().focusedTarget(); }
    std::optional<QRectF> frontmostWindowFrame() override { return inspector().frontmostWindowFrame(); }
    SecureFieldSearch secureFieldFrames(const QRectF& area, SecureFieldWalk walk) override
    {
        return inspector().secureFieldFrames(area, walk);
    }

    ActionTarget knownTarget(std::optional<QPointF> point) override
    {
        const X11WindowSystem& windows = X11WindowSystem::shared();
        std::optional<WindowInfo> window = AtspiAccessibilityService::windowWorkedIn(windows);
        if (point) {
            const std::optional<X11WindowSystem::Hit> hit = windows.windowAt(*point);
            // A popup may name no process of its own; it belongs to the window worked in. One of
            // the program worked in that has no title shows for that program's window.
            const bool untitledPopupOfWindow = hit && hit->isPopup && hit->window.title.isEmpty() && window
                                               && window->processID == hit->window.processID;
            if (hit && (hit->window.processID > 0 || !hit->isPopup) && !untitledPopupOfWindow)
                window = hit->window;
        }
        ActionTarget known;
        if (!window)
            return known;
        if (!window->title.isEmpty())
            known.windowTitle = window->title;
        if (const auto application = ProcessApplication::describe(window->processID, std::nullopt, windows)) {
            known.appName = application->localizedName;
            known.bundleID = application->bundleIdentifier;
        }
        return known;
    }

private:
    // Made at the first question, on the inspector's thread: the focus it follows is heard there.
    AXInspector& inspector()
    {
        if (!m_inspector)
            m_inspector.emplace();
        return *m_inspector;
    }

    std::optional<AXInspector> m_inspector;
};

} // namespace

std::unique_ptr<CaptureInspector> CaptureInspector::system()
{
    return std::make_unique<AtspiCaptureInspector>();
}

} // namespace qv
