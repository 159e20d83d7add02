#include "library/LibraryUIState.h"
#include "LibraryTestSupport.h"

namespace qv {
namespace {

TEST(LibraryUIState, OnlyAStoredListShowsTheList)
{
    const std::pair<std::optional<PreferenceValue>, LibraryViewMode> cases[] = {
        {std::nullopt, LibraryViewMode::grid},
        {PreferenceValue("list"), LibraryViewMode::list},
        {PreferenceValue("LIST"), LibraryViewMode::grid},
        {PreferenceValue("grid"), LibraryViewMode::grid},
        {PreferenceValue(true), LibraryViewMode::grid},
    };
    for (const auto& [stored, expected] : cases) {
        test::LibraryFixture fixture;
        if (stored)
            fixture.defaults().set(LibraryUIState::viewModeKey, *stored);
        EXPECT_EQ(LibraryUIState(fixture.settings(), fixture.defaults()).viewMode(), expected);
    }
}

TEST(LibraryUIState, StartsFromTheSettingsAndStoresThePresentationAtOnce)
{
    test::LibraryFixture fixture;
    fixture.settings().setDefaultTarget(CaptureTarget::region);
    fixture.settings().setHighlightClicks(false);
    LibraryUIState state(fixture.settings(), fixture.defaults());
    EXPECT_EQ(state.selection(), SidebarItem::actionDriven());
    EXPECT_FALSE(state.isShowingSheet());
    EXPECT_EQ(state.options().target, CaptureTarget::region);
    EXPECT_FALSE(state.options().highlightClicks);
    EXPECT_EQ(state.options().countdownSeconds, 3);

    state.setViewMode(LibraryViewMode::list);
    EXPECT_EQ(fixture.defaults().string(LibraryUIState::viewModeKey), "list");
    PreferenceStore reread(fixture.defaults().domain(), QFileInfo(fixture.defaults().filePath()).absolutePath());
    EXPECT_EQ(LibraryUIState(fixture.settings(), reread).viewMode(), LibraryViewMode::list);
}

} // namespace
} // namespace qv
