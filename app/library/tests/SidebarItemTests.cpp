#include "library/SidebarItem.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

TEST(SidebarItem, TagItemsCompareTheirTextsExactly)
{
    EXPECT_EQ(SidebarItem::tag("Work"), SidebarItem::tag("Work"));
    EXPECT_EQ(qHash(SidebarItem::tag("Work")), qHash(SidebarItem::tag("Work")));
    EXPECT_NE(SidebarItem::tag("Work"), SidebarItem::tag("work"));
    EXPECT_NE(qHash(SidebarItem::tag("Work")), qHash(SidebarItem::tag("work")));
    // The same sessions, yet two items.
    EXPECT_NE(SidebarItem::allProjects(), SidebarItem::history());
    EXPECT_EQ(scope(SidebarItem::allProjects()), scope(SidebarItem::history()));
}

TEST(SidebarItem, OnlyTheScreenRecordingItemStartsAScreenRecording)
{
    const std::pair<SidebarItem, CaptureMode> cases[] = {
        {SidebarItem::actionDriven(), CaptureMode::actionDriven},
        {SidebarItem::screenRecording(), CaptureMode::screenRecording},
        {SidebarItem::allProjects(), CaptureMode::actionDriven},
        {SidebarItem::history(), CaptureMode::actionDriven},
        {SidebarItem::tag("Video"), CaptureMode::actionDriven},
    };
    for (const auto& [item, mode] : cases)
        EXPECT_EQ(captureMode(item), mode) << int(item.kind);
}

TEST(SidebarItem, ViewModeRawValuesAreExact)
{
    EXPECT_EQ(fromString<LibraryViewMode>(u"list"), LibraryViewMode::list);
    EXPECT_EQ(fromString<LibraryViewMode>(u"grid"), LibraryViewMode::grid);
    EXPECT_EQ(fromString<LibraryViewMode>(u"List"), std::nullopt);
    EXPECT_EQ(toString(LibraryViewMode::list), "list");
}

} // namespace
} // namespace qv
