#pragma once

#include "CaptureTarget.h"
#include "CaptureWindowSelection.h"

#include <QList>
#include <QRectF>

#include <optional>

class QScreen;

namespace qv {

class AppSettings;

// The choices of one capture start, as the capture sheet edits them.
struct CaptureOptions {
    CaptureTarget target = CaptureTarget::activeWindow;
    std::optional<CaptureWindowSelection> selectedWindow{};
    // In the capture's coordinates: the X server's screen pixels, as the window list and the
    // recorder count them.
    std::optional<QRectF> region{};
    int countdownSeconds = 3;
    bool highlightClicks = true;
    bool mergeKeystrokes = true;

    // The settings' default target, no window, the settings' default region while it is still on a
    // screen (onScreenRegion), a countdown of 3 seconds and the settings' click highlight and
    // keystroke merging.
    static CaptureOptions fromSettings(const AppSettings& settings);

    // A remembered region when at least half of its area lies on one of the screens (the screens
    // of the application when none are given); none for an empty region or one mostly off-screen.
    static std::optional<QRectF> onScreenRegion(const QRectF& region);
    static std::optional<QRectF> onScreenRegion(const QRectF& region, const QList<QRectF>& screens);

    // A screen's frame in the capture's coordinates. The program's windows count a screen of high
    // resolution in points of devicePixelRatio pixels each, from the same top-left corner.
    static QRectF captureFrame(const QScreen& screen);

    bool operator==(const CaptureOptions&) const = default;
};

} // namespace qv
