#include "PageInspectorContent.h"

#include "editor/EditorModel.h"
#include "QVLocalized.h"
#include "StepList.h"

namespace qv {

namespace {

MultipleSelectionContent multipleSelection(const EditorModel& model)
{
    const auto& steps = model.session().steps;
    const qsizetype count = model.selectedStepIDs().size();
    MultipleSelectionContent content;
    content.count = int(count);
    content.title = QVLocalizedPlural("inspector.selection", count);
    content.skipTitle = skippingWouldSkip(steps, model.selectedStepIDs()) ? QVLocalizedPlural("editor.skip.count", count)
                                                                          : QVLocalizedPlural("editor.include.count", count);
    content.mergeTitle = QVLocalizedPlural("editor.mergeSelection", count);
    content.canMerge = canMergeSteps(steps, model.orderedSelection());
    content.deleteTitle = QVLocalizedPlural("editor.deleteSelection", count);
    return content;
}

StepPanelContent stepPanel(const EditorModel& model, const CaptureStep& step)
{
    const auto& steps = model.session().steps;
    StepPanelContent content;
    content.stepID = step.id;
    const QHash<QUuid, int> numbers = stepNumbering(steps);
    content.header = numbers.contains(step.id) ? QVLocalized("editor.stepHeader", numbers.value(step.id))
                                               : displayName(step.kind);
    content.isSkipped = step.isSkipped;
    content.title = step.title;
    content.caption = step.caption;
    if (step.kind == ActionKind::section) {
        content.textBlockHint = QVLocalized("editor.section.hint");
    } else if (step.kind == ActionKind::note) {
        content.textBlockHint = QVLocalized("editor.note.hint");
    } else {
        content.intelligence = stepIntelligenceContent(step, steps);
        content.framing = framingContent(step);
        content.captureInfo = captureInfoRows(step);
    }
    return content;
}

} // namespace

PageInspectorContent pageInspectorContent(const EditorModel& model)
{
    if (model.selectedStepIDs().size() >= 2)
        return multipleSelection(model);
    if (const CaptureStep* step = model.selectedStep())
        return stepPanel(model, *step);
    return std::monostate{};
}

} // namespace qv
