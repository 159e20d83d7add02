#pragma once

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QMenu;
class QWidget;

namespace qv {

class EditorModel;
struct CaptureStep;

// One entry of a step row's context menu.
struct StepMenuItem {
    enum class Command {
        separator,
        // On the whole selection, when the menu is opened on one of several selected rows.
        toggleSkipSelection,
        mergeSelection,
        deleteSelection,
        // On the row's own step.
        playFromStep,
        toggleSkip,
        duplicate,
        mergeNext,
        insertNoteBelow,
        insertSectionBelow,
        deleteStep,
    };

    Command command = Command::separator;
    QString text{};

    bool operator==(const StepMenuItem&) const = default;
};

// The context menu of a step row. Items that do not apply are left out, never disabled; every
// condition is read from the model when the menu is built.
namespace StepMenu {

// Acts on the whole selection when the row is one of two or more selected rows, else on the row's
// step alone (singleStep). Playing the recording is offered only where the window can play it.
std::vector<StepMenuItem> forStep(const EditorModel& model, const CaptureStep& step, bool canPlayRecording = true);
std::vector<StepMenuItem> singleStep(const EditorModel& model, const CaptureStep& step, bool canPlayRecording = true);

// Carries out a chosen item for the step the menu was opened on. Playing asks the owner through
// `playRecording` with the step's recording time.
void perform(StepMenuItem::Command command, EditorModel& model, const CaptureStep& step,
             const std::function<void(std::optional<double>)>& playRecording);

// A menu of the items; choosing one calls `chosen` with its command. Texts show as they stand.
QMenu* build(const std::vector<StepMenuItem>& items, const std::function<void(StepMenuItem::Command)>& chosen,
             QWidget* parent);

} // namespace StepMenu

} // namespace qv
