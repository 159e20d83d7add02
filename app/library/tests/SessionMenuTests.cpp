#include "library/SessionMenu.h"
#include "LibraryTestSupport.h"

#include <QMenu>

namespace qv {
namespace {

using Command = SessionMenuEntry::Command;

std::vector<Command> commands(const std::vector<SessionMenuEntry>& entries)
{
    std::vector<Command> result;
    for (const SessionMenuEntry& entry : entries)
        result.push_back(entry.command);
    return result;
}

const SessionMenuEntry* submenu(const std::vector<SessionMenuEntry>& entries, const QString& title)
{
    for (const SessionMenuEntry& entry : entries) {
        if (entry.command == Command::submenu && entry.text == title)
            return &entry;
    }
    return nullptr;
}

TEST(SessionMenu, AFinishedUntaggedSessionHasTwoSeparatorsAndNoTagSubmenus)
{
    const auto entries = SessionMenu::entries(SessionSummary::of(test::session("Guide")), false, {}, true);
    EXPECT_EQ(commands(entries),
              (std::vector<Command>{Command::open, Command::togglePin, Command::rename, Command::duplicate,
                                    Command::exportProject, Command::separator, Command::addTag, Command::separator,
                                    Command::reveal, Command::remove}));
    EXPECT_EQ(entries[1].text, "Pin");
    EXPECT_TRUE(entries.back().isEnabled);
}

TEST(SessionMenu, TagSubmenusOfferMissingKnownTagsAndTheSessionsOwn)
{
    CaptureSession guide = test::session("Guide", 0, {"Work", "B&W"});
    guide.isPinned = true;
    const auto entries = SessionMenu::entries(SessionSummary::of(guide), true, {"work", "Docs", "Zeta"}, false);
    EXPECT_EQ(entries[1].text, "Unpin");
    const SessionMenuEntry* apply = submenu(entries, "Apply Tag");
    ASSERT_TRUE(apply);
    ASSERT_EQ(apply->children.size(), 2u); // "work" is on the session in another case
    EXPECT_EQ(apply->children[0].tag, "Docs");
    EXPECT_EQ(apply->children[0].command, Command::applyTag);
    const SessionMenuEntry* remove = submenu(entries, "Remove Tag");
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->children[1].tag, "B&W");
    // A draft can be marked finished, after a separator of its own; a busy one cannot be deleted.
    const auto tail = std::vector<SessionMenuEntry>(entries.end() - 5, entries.end());
    EXPECT_EQ(commands(tail), (std::vector<Command>{Command::separator, Command::keepDraft, Command::separator,
                                                    Command::reveal, Command::remove}));
    EXPECT_FALSE(entries.back().isEnabled);

    EXPECT_FALSE(submenu(SessionMenu::entries(SessionSummary::of(guide), false, {"WORK"}, true), "Apply Tag"));
}

TEST(SessionMenu, TheBuiltMenuShowsTagsLiterallyAndReportsTheChoice)
{
    const auto entries = SessionMenu::entries(SessionSummary::of(test::session("Guide", 0, {"B&W"})), false, {}, true);
    std::optional<SessionMenuEntry> chosen;
    std::unique_ptr<QMenu> menu(SessionMenu::build(entries, [&](const SessionMenuEntry& entry) { chosen = entry; }, nullptr));
    QMenu* removeTag = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == "Remove Tag")
            removeTag = action->menu();
    }
    ASSERT_TRUE(removeTag);
    QAction* tag = removeTag->actions().value(0);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->text(), "B&&W");
    tag->trigger();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->command, Command::removeTag);
    EXPECT_EQ(chosen->tag, "B&W");
}

TEST(SessionMenu, AGuideThatMayNotChangeOffersOnlyWhatLeavesItAlone)
{
    CaptureSession draft = test::session("Guide", 1, {"Docs"});
    const auto entries = SessionMenu::entries(SessionSummary::of(draft), true, {"Docs", "Team"}, false);
    std::vector<Command> enabled;
    for (const SessionMenuEntry& entry : entries) {
        if (entry.isEnabled && entry.command != Command::separator)
            enabled.push_back(entry.command);
    }
    EXPECT_EQ(enabled, (std::vector<Command>{Command::open, Command::duplicate, Command::exportProject, Command::reveal}));
}

} // namespace
} // namespace qv
