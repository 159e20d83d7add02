#include "common/WindowPlacement.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(WindowPlacement, EveryMainWindowFitsTheScreenAboveItsMinimumOrAsLargeAsTheScreenWithItsTitleBarOnScreen)
{
    const QMargins titleBar(0, 37, 0, 0);
    const QRect laptop(0, 27, 1366, 741); // 1366 by 768 below a top panel
    const QRect small(0, 0, 800, 600);
    struct Case {
        const char* window;
        QSize specified;
        QSize minimum;
        QRect available;
        QRect expected; // the content, below the title bar
    };
    const Case cases[] = {
        {"library", {1280, 800}, {720, 480}, QRect(0, 0, 1920, 1080), QRect(320, 159, 1280, 800)},
        {"library", {1280, 800}, {720, 480}, laptop, QRect(43, 64, 1280, 704)},
        {"library", {1280, 800}, {720, 480}, small, QRect(0, 37, 800, 563)},
        // A minimum larger than the screen gives way to it.
        {"editor", {1280, 800}, {900, 560}, small, QRect(0, 37, 800, 563)},
        {"settings", {1040, 700}, {900, 600}, laptop, QRect(163, 66, 1040, 700)},
        {"settings", {1040, 700}, {900, 600}, small, QRect(0, 37, 800, 563)},
        {"wizard", {1280, 800}, {}, small, QRect(0, 37, 800, 563)},
        // A second screen right of the first keeps the window on that screen.
        {"library", {1280, 800}, {720, 480}, QRect(1920, 0, 800, 600), QRect(1920, 37, 800, 563)},
    };
    for (const Case& c : cases) {
        const QRect place = WindowPlacement::firstPlace(c.specified, c.minimum, c.available, titleBar);
        EXPECT_EQ(place, c.expected) << c.window << " on " << c.available.width() << "x" << c.available.height();
        // The whole window, its title bar and menu bar first, is on screen.
        EXPECT_TRUE(c.available.contains(place.marginsAdded(titleBar))) << c.window;
    }
}

} // namespace
} // namespace qv
