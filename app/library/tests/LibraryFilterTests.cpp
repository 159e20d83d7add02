#include "library/LibraryFilter.h"
#include "LibraryTestSupport.h"

namespace qv {
namespace {

using test::session;
using test::step;

std::vector<SessionSummary> library()
{
    CaptureSession video = session("Record a DEMO", 1, {"Marketing"});
    video.mode = CaptureMode::screenRecording;
    CaptureSession pinnedOld = session("Straße anlegen", 5, {"Geo"});
    pinnedOld.isPinned = true;
    CaptureSession captioned = session("Export", 3, {}, {step("Click “Save”")});
    captioned.steps[0].caption = "needle only in a caption";
    CaptureSession pinnedNew = session("Invoice run", 2, {"Finance"}, {step("Open invoices")});
    pinnedNew.isPinned = true;
    return {SessionSummary::of(video), SessionSummary::of(pinnedNew), SessionSummary::of(captioned),
            SessionSummary::of(pinnedOld), SessionSummary::of(session("Plain two  spaces", 6))};
}

std::vector<QString> names(const std::vector<const SessionSummary*>& sessions)
{
    std::vector<QString> result;
    for (const SessionSummary* each : sessions)
        result.push_back(each->name);
    return result;
}

TEST(LibraryFilter, ScopesFollowTheItem)
{
    const auto sessions = library();
    EXPECT_EQ(LibraryFilter::scopedSessions(sessions, SidebarItem::screenRecording()).size(), 1u);
    EXPECT_EQ(LibraryFilter::scopedSessions(sessions, SidebarItem::actionDriven()).size(), 4u);
    EXPECT_EQ(LibraryFilter::scopedSessions(sessions, SidebarItem::history()).size(), 5u);
    EXPECT_EQ(names(LibraryFilter::scopedSessions(sessions, SidebarItem::tag("finance"))),
              std::vector<QString>{"Invoice run"});
}

TEST(LibraryFilter, SearchesNamesTagsAndStepTitlesIgnoringCaseWithPinnedFirst)
{
    const auto sessions = library();
    const auto all = LibraryFilter::scopedSessions(sessions, SidebarItem::allProjects());
    const std::pair<const char*, std::vector<QString>> cases[] = {
        // No query: everything, pinned first, each group in library order.
        {"", {"Invoice run", "Straße anlegen", "Record a DEMO", "Export", "Plain two  spaces"}},
        {"demo", {"Record a DEMO"}},                  // a name in capitals
        {"MARKET", {"Record a DEMO"}},                // a tag
        {"save", {"Export"}},                         // a step title only
        {"needle", {}},                               // captions are not searched
        {"STRASSE", {"Straße anlegen"}},              // full case folding
        {"  ", {"Plain two  spaces"}},                // white space is searched as typed
        {"in", {"Invoice run", "Record a DEMO", "Plain two  spaces"}}, // pinned first
    };
    for (const auto& [query, expected] : cases)
        EXPECT_EQ(names(LibraryFilter::filteredSessions(all, QString::fromUtf8(query))), expected) << query;
}

} // namespace
} // namespace qv
