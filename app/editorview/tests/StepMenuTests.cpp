#include "editor/tests/EditorTestSupport.h"
#include "editorview/StepMenu.h"
#include "QVLocalized.h"

#include <QMenu>

namespace qv {
namespace {

using test::clickStep;
using Command = StepMenuItem::Command;

std::vector<Command> commands(const std::vector<StepMenuItem>& items)
{
    std::vector<Command> result;
    for (const StepMenuItem& item : items)
        result.push_back(item.command);
    return result;
}

// Steps A, B (timed), a note, D (skipped) and E, in a session with a screen recording.
class StepMenuTest : public test::EditorFixture {
protected:
    void SetUp() override
    {
        CaptureSession session = test::sessionWith({clickStep("A", std::nullopt, 1.0), clickStep("B", std::nullopt, 2.5),
                                                    CaptureStep::textBlock(ActionKind::note, "Mind", "", QUuid::createUuid()),
                                                    clickStep("D"), clickStep("E")});
        session.steps[3].isSkipped = true;
        session.recordingFile = QStringLiteral("recording.mp4");
        open(std::move(session));
    }
    const CaptureStep& at(std::size_t index) const { return step(index); }
};

TEST_F(StepMenuTest, OneStepsMenuOffersWhatAppliesToIt)
{
    model->setSelectedStepID(at(0).id);
    // The selected, timed step that can merge with the next.
    EXPECT_EQ(StepMenu::forStep(*model, at(0)),
              (std::vector<StepMenuItem>{{Command::playFromStep, QVLocalized("recording.playFromStep")},
                                         {},
                                         {Command::toggleSkip, QVLocalized("editor.skip")},
                                         {Command::duplicate, QVLocalized("menu.duplicateStep")},
                                         {Command::mergeNext, QVLocalized("menu.mergeNext")},
                                         {},
                                         {Command::insertNoteBelow, QVLocalized("editor.insertNoteBelow")},
                                         {Command::insertSectionBelow, QVLocalized("editor.insertSectionBelow")},
                                         {},
                                         {Command::deleteStep, QVLocalized("editor.deleteStep")}}));
    // Another row: merging with the next belongs to the selected step only.
    EXPECT_EQ(commands(StepMenu::forStep(*model, at(1))),
              (std::vector{Command::playFromStep, Command::separator, Command::toggleSkip, Command::duplicate,
                           Command::separator, Command::insertNoteBelow, Command::insertSectionBelow,
                           Command::separator, Command::deleteStep}));
    // A note has no time and is deleted as such; a skipped step is included again.
    const auto note = StepMenu::forStep(*model, at(2));
    EXPECT_EQ(note.front().command, Command::toggleSkip);
    EXPECT_EQ(note.back(), (StepMenuItem{Command::deleteStep, QVLocalized("library.delete")}));
    EXPECT_EQ(StepMenu::forStep(*model, at(3)).front(), (StepMenuItem{Command::toggleSkip, QVLocalized("editor.include")}));
}

TEST_F(StepMenuTest, WithoutARecordingOrAPlayerNoStepOffersToPlayIt)
{
    EXPECT_EQ(StepMenu::forStep(*model, at(0), false).front().command, Command::toggleSkip);
    CaptureSession session = model->session();
    session.recordingFile.reset();
    open(std::move(session));
    EXPECT_EQ(StepMenu::forStep(*model, at(0)).front().command, Command::toggleSkip);
}

TEST_F(StepMenuTest, ARowOfASeveralStepSelectionActsOnTheWholeSelection)
{
    model->setSelectedStepIDs({at(0).id, at(1).id});
    const std::vector<StepMenuItem> expected{{Command::toggleSkipSelection, QVLocalizedPlural("editor.skip.count", 2)},
                                             {Command::mergeSelection, QVLocalizedPlural("editor.mergeSelection", 2)},
                                             {},
                                             {Command::deleteSelection, QVLocalizedPlural("editor.deleteSelection", 2)}};
    EXPECT_EQ(StepMenu::forStep(*model, at(0)), expected);
    EXPECT_EQ(StepMenu::forStep(*model, at(1)), expected);
    // A row outside the selection keeps its own menu.
    EXPECT_EQ(StepMenu::forStep(*model, at(4)).front().command, Command::toggleSkip);

    // Not next to one another, or with a note: no merge. All skipped: the first item includes.
    model->setSelectedStepIDs({at(0).id, at(4).id});
    EXPECT_EQ(commands(StepMenu::forStep(*model, at(0))),
              (std::vector{Command::toggleSkipSelection, Command::separator, Command::deleteSelection}));
    model->setSelectedStepIDs({at(1).id, at(2).id});
    EXPECT_EQ(StepMenu::forStep(*model, at(1)).size(), 3u);
    model->setSelectedStepIDs({at(3).id, at(2).id});
    EXPECT_EQ(StepMenu::forStep(*model, at(3)).front().text, QVLocalizedPlural("editor.skip.count", 2));
    model->toggleSkipSelection();
    EXPECT_EQ(StepMenu::forStep(*model, at(3)).front().text, QVLocalizedPlural("editor.include.count", 2));
}

TEST_F(StepMenuTest, ChosenItemsActOnTheirStepOrSelection)
{
    std::vector<std::optional<double>> played;
    const auto play = [&](std::optional<double> time) { played.push_back(time); };
    const CaptureStep b = at(1);
    StepMenu::perform(Command::playFromStep, *model, b, play);
    EXPECT_EQ(played, (std::vector<std::optional<double>>{2.5}));

    StepMenu::perform(Command::insertSectionBelow, *model, b, play);
    EXPECT_EQ(step(2).kind, ActionKind::section);
    EXPECT_EQ(model->selectedStepID(), step(2).id);
    StepMenu::perform(Command::deleteStep, *model, step(2), play);
    EXPECT_EQ(step(2).kind, ActionKind::note);

    // A merge of a selection that is no longer mergeable falls back to the first step and the next.
    model->setSelectedStepIDs({at(0).id, at(4).id});
    const CaptureStep a = at(0);
    StepMenu::perform(Command::mergeSelection, *model, a, play);
    EXPECT_EQ(step(0).title, "A");
    EXPECT_EQ(step(1).kind, ActionKind::note); // B went into A
    model->undo();
    EXPECT_EQ(step(1).title, "B");
}

TEST_F(StepMenuTest, TheMenuShowsItsItemsAndReportsTheChosenOne)
{
    std::vector<Command> chosen;
    std::unique_ptr<QMenu> menu(StepMenu::build(
        {{Command::toggleSkip, "Skip & keep"}, {}, {Command::deleteStep, "Delete"}},
        [&](Command command) { chosen.push_back(command); }, nullptr));
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[1]->isSeparator());
    EXPECT_EQ(actions[0]->text(), "Skip && keep"); // an ampersand is a character, no mnemonic
    actions[2]->trigger();
    EXPECT_EQ(chosen, (std::vector{Command::deleteStep}));
}

} // namespace
} // namespace qv
