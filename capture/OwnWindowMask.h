#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>

#include <optional>
#include <vector>

namespace qv {

// Keeps the program's own windows out of pictures of the screen. X11 cannot leave a window out of a
// grab, so the parts of a picture that those windows cover are painted over with the same screen
// pixels from the last picture taken without them (a neutral grey where none is known yet). One
// mask per series of pictures; not thread-safe.
class OwnWindowMask {
public:
    static constexpr QRgb unknownPixel = 0xFF3C3C3C;

    // A picture drawn over the screen (the pointer), at a place in the picture.
    struct Overlay {
        QImage image;
        QPoint position;
    };

    // A top-level window of the screen, as the stacking order lists it.
    struct StackedWindow {
        QRect bounds;
        bool isOwn = false;
        // Whether it hides what lies under it: not so for windows that draw nothing (input-only)
        // or may let it show through (translucent).
        bool covers = true;
    };

    // The parts of the own windows that show, from the windows topmost first: an own window under
    // another program's window is not in the picture where that window lies.
    static std::vector<QRect> shownParts(const std::vector<StackedWindow>& topDown);

    // `picture` shows the screen pixels `area`; `windows` are the own windows' screen rectangles.
    // Paints over them, remembers the result as the clean picture of `area` and then draws the
    // overlay over the windows. The clean picture shares the pixels of `picture` rather than copy
    // them: only the few the overlay covers are kept aside.
    void apply(QImage& picture, const QRect& area, const std::vector<QRect>& windows,
               const std::optional<Overlay>& overlay = std::nullopt);

private:
    QImage m_clean;
    QRect m_cleanArea;
    // The clean pixels under the overlay drawn into m_clean, and where they lie in it.
    QImage m_underOverlay;
    QPoint m_underOverlayAt;
};

} // namespace qv
