#include "linux/SurfacePlacement.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// Where a control a window-relative toolkit reports lies on the screen, for windows drawn with and
// without a border of their own and at twice the size, and for popovers on surfaces of their own.
TEST(SurfacePlacement, PlacesReportedControlsWhereTheyAreDrawn)
{
    const QRectF button(16, 300, 55, 40); // as reported, relative to the window's content
    struct Case {
        const char* name;
        SurfacePlacement placement;
        QRectF onScreen;
    };
    const Case cases[] = {
        {"a border of 5 drawn around the content",
         SurfacePlacement::ofWindow(QRectF(777, 304, 365, 508), QRectF(0, 0, 355, 498)), QRectF(798, 609, 55, 40)},
        {"no border (maximised, or a window manager's frame only)",
         SurfacePlacement::ofWindow(QRectF(0, 30, 355, 498), QRectF(0, 0, 355, 498)), QRectF(16, 330, 55, 40)},
        {"drawn at twice the size", SurfacePlacement::ofWindow(QRectF(595, 69, 730, 1016), QRectF(0, 0, 355, 498)),
         QRectF(637, 679, 110, 80)},
        {"a popover reported at its opener, drawn in its own popup",
         SurfacePlacement::ofPopup(QRectF(788, 328, 277, 232), QRectF(105, 6, 277, 232), 1),
         QRectF(788 - 105 + 16, 328 - 6 + 300, 55, 40)},
        {"a popover of a window at twice the size",
         SurfacePlacement::ofPopup(QRectF(616, 116, 554, 464), QRectF(105, 6, 277, 232), 2),
         QRectF(616 + 2 * (16 - 105), 116 + 2 * (300 - 6), 110, 80)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.placement.toScreen(button), c.onScreen) << c.name;
        EXPECT_EQ(c.placement.toReported(c.onScreen.center()), button.center()) << c.name;
    }
}

TEST(SurfacePlacement, TellsWhichWindowAndWhichPopupDrawWhatWasReported)
{
    const QRectF window(0, 0, 355, 498);
    EXPECT_EQ(SurfacePlacement::misfit(QRectF(777, 304, 365, 508), window), 20);
    EXPECT_EQ(SurfacePlacement::misfit(QRectF(595, 69, 730, 1016), window), 40);
    EXPECT_LT(SurfacePlacement::misfit(QRectF(0, 0, 365, 508), window),
              SurfacePlacement::misfit(QRectF(0, 0, 700, 520), window));

    const QRectF popover(105, 6, 277, 232);
    EXPECT_TRUE(SurfacePlacement::fitsPopup(QRectF(788, 328, 277, 232), popover, 1));
    EXPECT_TRUE(SurfacePlacement::fitsPopup(QRectF(616, 116, 554, 465), popover, 2));
    EXPECT_FALSE(SurfacePlacement::fitsPopup(QRectF(866, 353, 121, 30), popover, 1)); // a tooltip
    EXPECT_FALSE(SurfacePlacement::fitsPopup(QRectF(788, 328, 277, 232), popover, 2));
}

} // namespace
} // namespace qv
