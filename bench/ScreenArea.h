#pragma once

// The pixels of a part of the screen, as a user sees them, for the program benchmarks that time
// from a key or a wheel notch to the changed picture; and keys pressed as a keyboard does.
#include <QPoint>
#include <QRect>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstddef>
#include <set>

namespace qv::bench {

// The pixels of a part of the screen, as a user sees them.
class ScreenArea {
public:
    ScreenArea() : m_display(XOpenDisplay(nullptr)) {}
    ~ScreenArea()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    ScreenArea(const ScreenArea&) = delete;
    ScreenArea& operator=(const ScreenArea&) = delete;

    struct Look {
        quint64 checksum = 0;
        std::size_t colours = 0;
        double backgroundShare = 0; // of the pixels, those of the given background colour
    };

    Look look(const QRect& area, unsigned long background) const
    {
        Look seen;
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), area.x(), area.y(), unsigned(area.width()),
                                  unsigned(area.height()), AllPlanes, ZPixmap);
        if (!image)
            return seen;
        std::set<unsigned long> colours;
        std::size_t samples = 0;
        std::size_t onBackground = 0;
        for (int y = 0; y < area.height(); y += 2) {
            for (int x = 0; x < area.width(); x += 2) {
                const unsigned long pixel = XGetPixel(image, x, y);
                seen.checksum = seen.checksum * 1099511628211ull + pixel;
                if (colours.size() < 64)
                    colours.insert(pixel);
                ++samples;
                onBackground += pixel == background ? 1 : 0;
            }
        }
        seen.colours = colours.size();
        seen.backgroundShare = samples ? double(onBackground) / double(samples) : 1;
        XDestroyImage(image);
        return seen;
    }

    unsigned long pixel(QPoint at) const
    {
        XImage* image = XGetImage(m_display, DefaultRootWindow(m_display), at.x(), at.y(), 1, 1, AllPlanes, ZPixmap);
        if (!image)
            return 0;
        const unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return value;
    }

    // A key pressed now; released by release().
    void press(unsigned long keysym) const { key(keysym, true); }
    void release(unsigned long keysym) const { key(keysym, false); }

private:
    void key(unsigned long keysym, bool down) const
    {
        XTestFakeKeyEvent(m_display, XKeysymToKeycode(m_display, keysym), down ? True : False, CurrentTime);
        XFlush(m_display);
    }

    Display* m_display;
};

} // namespace qv::bench
