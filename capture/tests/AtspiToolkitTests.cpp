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

// GTK 4 names a control without a name after its type; such a name is no label. Names people read
// stay, one word with capitals inside among them.
TEST(AtspiToolkit, TypeNamesStandInForNoNameOnlyWhereTheToolkitGivesThem)
{
    const AtspiToolkit gtk4 = AtspiToolkit::of(u"GTK", u"4.8.3");
    const AtspiToolkit gtk3 = AtspiToolkit::of(u"GTK", u"3.24.38");
    struct Case {
        const char* name;
        bool isTypeName;
    };
    for (const Case& c : {Case{"GtkEntry", true}, Case{"EditorSourceView", true}, Case{"HistoryView", true},
                          Case{"AdwGizmo", true}, Case{"EditorInfoBar", true}, Case{"MathButtons", true},
                          Case{"GitHub", false}, Case{"YouTube", false}, Case{"LibreOffice", false}, Case{"View", false},
                          Case{"Menu", false}, Case{"Text View", false}, Case{"7", false}, Case{"Gtk", false},
                          Case{"iPhone", false}}) {
        EXPECT_EQ(gtk4.isTypeName(QString::fromLatin1(c.name)), c.isTypeName) << c.name;
        // Only GTK's own types come from toolkits that name nothing by type.
        EXPECT_EQ(gtk3.isTypeName(QString::fromLatin1(c.name)), QByteArray(c.name) == "GtkEntry") << c.name;
    }
}

// A label that marks its mnemonic shows its text without the marks; a doubled mark shows one "_",
// and a mark with nothing after it shows nothing. Only GTK 4 names controls with the marks.
TEST(AtspiToolkit, ALabelShowsItsTextWithoutTheMnemonicsMarks)
{
    struct Case {
        const char* marked;
        const char* shown;
    };
    for (const Case& c : {Case{"Page _1", "Page 1"}, Case{"Save _As…", "Save As…"}, Case{"_Open", "Open"},
                          Case{"__init__", "_init_"}, Case{"a__b", "a_b"}, Case{"file_name.txt", "filename.txt"},
                          Case{"ends_", "ends"}, Case{"保存(_S)", "保存(S)"}, Case{"No marks", "No marks"}, Case{"", ""}}) {
        EXPECT_EQ(AtspiToolkit::withoutMnemonics(QString::fromUtf8(c.marked)), QString::fromUtf8(c.shown)) << c.marked;
    }
    EXPECT_TRUE(AtspiToolkit::of(u"GTK", u"4.8.3").namesWithMnemonics);
    EXPECT_FALSE(AtspiToolkit::of(u"GTK", u"3.24.38").namesWithMnemonics);
    EXPECT_FALSE(AtspiToolkit::of(u"Qt", u"6.4.2").namesWithMnemonics);
}

} // namespace
} // namespace qv
