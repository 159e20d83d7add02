#include "StepMenu.h"

#include "QVLocalized.h"
#include "StepList.h"
#include "editor/EditorModel.h"

#include <QMenu>

namespace qv::StepMenu {

namespace {

using Command = StepMenuItem::Command;

StepMenuItem separator()
{
    return StepMenuItem{};
}

std::vector<StepMenuItem> selectionMenu(const EditorModel& model)
{
    const auto& steps = model.session().steps;
    const int count = int(model.selectedStepIDs().size());
    std::vector<StepMenuItem> items;
    if (skippingWouldSkip(steps, model.selectedStepIDs()))
        items.push_back({Command::toggleSkipSelection, QVLocalizedPlural("editor.skip.count", count)});
    else
        items.push_back({Command::toggleSkipSelection, QVLocalizedPlural("editor.include.count", count)});
    if (canMergeSteps(steps, model.orderedSelection()))
        items.push_back({Command::mergeSelection, QVLocalizedPlural("editor.mergeSelection", count)});
    items.push_back(separator());
    items.push_back({Command::deleteSelection, QVLocalizedPlural("editor.deleteSelection", count)});
    return items;
}

} // namespace

std::vector<StepMenuItem> forStep(const EditorModel& model, const CaptureStep& step, bool canPlayRecording)
{
    if (model.selectedStepIDs().size() >= 2 && model.selectedStepIDs().contains(step.id))
        return selectionMenu(model);
    return singleStep(model, step, canPlayRecording);
}

std::vector<StepMenuItem> singleStep(const EditorModel& model, const CaptureStep& step, bool canPlayRecording)
{
    std::vector<StepMenuItem> items;
    if (canPlayRecording && model.session().recordingFile && step.recordingTime) {
        items.push_back({Command::playFromStep, QVLocalized("recording.playFromStep")});
        items.push_back(separator());
    }
    items.push_back({Command::toggleSkip, step.isSkipped ? QVLocalized("editor.include") : QVLocalized("editor.skip")});
    items.push_back({Command::duplicate, QVLocalized("menu.duplicateStep")});
    const std::vector<QUuid> selection = model.orderedSelection();
    if (!selection.empty() && selection.front() == step.id && model.canMergeWithNext())
        items.push_back({Command::mergeNext, QVLocalized("menu.mergeNext")});
    items.push_back(separator());
    items.push_back({Command::insertNoteBelow, QVLocalized("editor.insertNoteBelow")});
    items.push_back({Command::insertSectionBelow, QVLocalized("editor.insertSectionBelow")});
    items.push_back(separator());
    items.push_back({Command::deleteStep, isCaptured(step.kind) ? QVLocalized("editor.deleteStep") : QVLocalized("library.delete")});
    return items;
}

void perform(Command command, EditorModel& model, const CaptureStep& step,
             const std::function<void(std::optional<double>)>& playRecording)
{
    switch (command) {
    case Command::separator:
        return;
    case Command::toggleSkipSelection:
        model.toggleSkipSelection();
        return;
    case Command::mergeSelection:
        // The selection may have changed since the menu was built.
        if (canMergeSteps(model.session().steps, model.orderedSelection()))
            model.merge(model.orderedSelection());
        else
            model.mergeWithNext();
        return;
    case Command::deleteSelection:
        model.deleteSelection();
        return;
    case Command::playFromStep:
        if (playRecording)
            playRecording(step.recordingTime);
        return;
    case Command::toggleSkip:
        model.toggleSkip(step.id);
        return;
    case Command::duplicate:
        model.duplicate(step.id);
        return;
    case Command::mergeNext:
        model.mergeWithNext();
        return;
    case Command::insertNoteBelow:
        model.insertTextBlock(ActionKind::note, step.id);
        return;
    case Command::insertSectionBelow:
        model.insertTextBlock(ActionKind::section, step.id);
        return;
    case Command::deleteStep:
        model.deleteStep(step.id);
        return;
    }
}

QMenu* build(const std::vector<StepMenuItem>& items, const std::function<void(Command)>& chosen, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("editor.stepMenu"));
    for (const StepMenuItem& item : items) {
        if (item.command == Command::separator) {
            menu->addSeparator();
            continue;
        }
        QString text = item.text;
        QAction* action = menu->addAction(text.replace(u'&', QStringLiteral("&&")));
        QObject::connect(action, &QAction::triggered, menu, [chosen, command = item.command] { chosen(command); });
    }
    return menu;
}

} // namespace qv::StepMenu
