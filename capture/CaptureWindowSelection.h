#pragma once

#include "WindowSystem.h"

#include <QRectF>
#include <QString>

#include <optional>

namespace qv {

// The window picked for a capture: which window it is, who owns it, how it was listed and where it
// was then. Never stored; it lives in the capture options and the capture engine for one capture.
struct CaptureWindowSelection {
    // The window system's window number; the record's identity.
    quint32 id = 0;
    qint32 processID = 0;
    QString appName;
    QString title;
    // Bounds when the window was listed (screen points).
    QRectF frame;

    // The window's present bounds, or none when it cannot be found.
    static std::optional<QRectF> frameFor(quint32 windowID, const WindowSystem& system = WindowSystem::system());
    // The present bounds, else the bounds remembered when it was listed.
    QRectF currentFrame(const WindowSystem& system = WindowSystem::system()) const;

    bool operator==(const CaptureWindowSelection&) const = default;
};

} // namespace qv
