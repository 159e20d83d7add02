#include "WindowFocus.h"

#include "common/linux/X11WindowActivation.h"

#include <cmath>

namespace qv {

namespace {

bool framesMatch(const QRectF& window, const QRectF& selection)
{
    return std::abs(window.x() - selection.x()) < 8 && std::abs(window.y() - selection.y()) < 8
        && std::abs(window.width() - selection.width()) < 16 && std::abs(window.height() - selection.height()) < 16;
}

} // namespace

WindowFocus::WindowFocus(const WindowSystem& windows, Activator activate)
    : m_windows(windows)
    , m_activate(std::move(activate))
{
}

void WindowFocus::focus(const CaptureWindowSelection& selection) const
{
    std::vector<WindowInfo> ofApplication;
    for (WindowInfo& window : m_windows.windows()) {
        if (window.processID == selection.processID && selection.processID != 0)
            ofApplication.push_back(std::move(window));
    }
    if (ofApplication.empty())
        return; // the application has quit
    m_activate(ofApplication.front().id);
    if (const std::optional<quint32> chosen = windowToRaise(selection, ofApplication);
        chosen && *chosen != ofApplication.front().id)
        m_activate(*chosen);
}

std::optional<quint32> WindowFocus::windowToRaise(
    const CaptureWindowSelection& selection, const std::vector<WindowInfo>& windows)
{
    std::optional<quint32> byFrame;
    std::optional<quint32> byTitle;
    for (const WindowInfo& window : windows) {
        const bool sameTitle = window.title == selection.title;
        const bool sameFrame = framesMatch(window.frame, selection.frame);
        if (sameTitle && sameFrame)
            return window.id;
        if (sameFrame && !byFrame)
            byFrame = window.id;
        if (sameTitle && !byTitle)
            byTitle = window.id;
    }
    return byFrame ? byFrame : byTitle;
}

WindowFocus::Activator WindowFocus::desktopActivator()
{
    return [](quint32 windowID) { X11WindowActivation::activate(windowID); };
}

} // namespace qv
