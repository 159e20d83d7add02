#include "CaptureWindowSelection.h"

namespace qv {

std::optional<QRectF> CaptureWindowSelection::frameFor(quint32 windowID, const WindowSystem& system)
{
    return system.frame(windowID);
}

QRectF CaptureWindowSelection::currentFrame(const WindowSystem& system) const
{
    return frameFor(id, system).value_or(frame);
}

} // namespace qv
