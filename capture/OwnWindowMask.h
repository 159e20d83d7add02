#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>

#include <optional>
#include <utility>
#include <vector>

namespace qv {

// Keeps the program's own windows out of pictures of the screen. X11 cannot leave a window out of a
// grab, so the parts of a picture that those windows cover are painted over: with the screen's
// pixels from the last picture that showed them, as long as what lay beneath then still lies there
// (the same windows of other programs, in the same places and order), and with a neutral grey where
// what lies beneath cannot be known. Nothing is shown that the screen no longer shows beneath: a
// window closed, moved or raised under an own window turns that part grey. One mask per series of
// pictures; not thread-safe.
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
        // The window system's number of the window; what lies beneath an own window is told by it.
        quint32 id = 0;
    };

    // The parts of the own windows that show, from the windows topmost first: an own window under
    // another program's window is not in the picture where that window lies.
    static std::vector<QRect> shownParts(const std::vector<StackedWindow>& topDown);

    // `picture` shows the screen pixels `area`; `topDown` are the screen's windows, topmost first.
    // Paints over what shows of the own windows, remembers the result for the next picture and
    // then draws the overlay. The remembered picture shares the pixels of `picture` rather than copy
    // them: only the few the overlay covers are kept aside.
    void apply(QImage& picture, const QRect& area, const std::vector<StackedWindow>& topDown,
               const std::optional<Overlay>& overlay = std::nullopt);

private:
    // The other programs' windows that lie in a rectangle, topmost first, with their places.
    using Beneath = std::vector<std::pair<quint32, QRect>>;
    // Pixels of the remembered picture that an own window hid since they were last seen, and what
    // lay beneath them then.
    struct Held {
        QRegion pixels;
        QRect place;
        Beneath beneath;
    };

    static Beneath beneath(const QRect& place, const std::vector<StackedWindow>& topDown);

    QImage m_clean;
    QRect m_cleanArea;
    // What the last picture did not show of the screen: the own windows painted over.
    QRegion m_painted;
    std::vector<Held> m_held;
    // The clean pixels under the overlay drawn into m_clean, and where they lie in it.
    QImage m_underOverlay;
    QPoint m_underOverlayAt;
};

} // namespace qv
