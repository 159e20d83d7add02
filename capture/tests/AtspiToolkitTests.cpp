#include "linux/AtspiToolkit.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// GTK 4 reports positions relative to each window and marks only its windows showing; the toolkits
// before it, and the others, report screen positions and mark what shows.
TEST(AtspiToolkit, OnlyGtk4AndLaterReportWindowPositionsAndLeaveShowingUnmarked)
{
    struct Case {
        const char* name;
        const char* version;
        bool windowRelative;
    };
    for (const Case& c : {Case{"GTK", "4.8.3", true}, Case{"gtk", "4.14.2", true}, Case{"GTK", "5.0", true},
                          Case{"GTK", "3.24.38", false}, Case{"GTK", "", false}, Case{"GTK", "four", false},
                          Case{"Qt", "6.4.2", false}, Case{"Chromium", "1.0", false}, Case{"", "4.8", false}}) {
        const AtspiToolkit toolkit = AtspiToolkit::of(QString::fromLatin1(c.name), QString::fromLatin1(c.version));
        EXPECT_EQ(toolkit.reportsWindowRelativeExtents, c.windowRelative) << c.name << " " << c.version;
        EXPECT_EQ(toolkit.marksShowing, !c.windowRelative) << c.name << " " << c.version;
    }
}

} // namespace
} // namespace qv
