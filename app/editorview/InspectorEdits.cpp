#include "InspectorEdits.h"

#include "editor/EditorModel.h"
#include "QVLocalized.h"
#include "StepList.h"
#include "UuidText.h"

#include <functional>
#include <optional>

namespace qv {

namespace {

const CaptureStep* shownStep(const EditorModel& model, const QUuid& stepID)
{
    const CaptureStep* selected = model.selectedStep();
    return selected && selected->id == stepID ? selected : nullptr;
}

void editShownStep(EditorModel& model, const QUuid& stepID, const std::optional<QString>& undoToken,
                   const std::function<void(CaptureStep&)>& change)
{
    const CaptureStep* shown = shownStep(model, stepID);
    if (!shown)
        return;
    CaptureStep changed = *shown;
    change(changed);
    if (changed == *shown)
        return;
    model.updateSelectedStep(undoToken, change);
}

void editShownMark(EditorModel& model, const QUuid& stepID, const QUuid& markID,
                   const std::optional<QString>& undoToken, const std::function<void(Annotation&)>& change)
{
    editShownStep(model, stepID, undoToken, [&](CaptureStep& step) {
        for (Annotation& mark : step.annotations) {
            if (mark.id == markID) {
                change(mark);
                return;
            }
        }
    });
}

void editShownClickHighlight(EditorModel& model, const QUuid& stepID, const std::optional<QString>& undoToken,
                             const std::function<void(CaptureStep&)>& change)
{
    const CaptureStep* shown = shownStep(model, stepID);
    if (shown && shown->hasVisibleClickHighlight())
        editShownStep(model, stepID, undoToken, change);
}

QString tokenFor(const char* prefix, const QUuid& id)
{
    return QLatin1String(prefix) + uuidText(id);
}

} // namespace

void setStepText(EditorModel& model, const QUuid& stepID, StepTextField field, const QString& text)
{
    const CaptureStep* shown = shownStep(model, stepID);
    if (!shown)
        return;
    const bool isTitle = field == StepTextField::title;
    // A field that hands back the text it shows is no edit of the author's.
    if ((isTitle ? shown->title : shown->caption) == text)
        return;
    model.updateSelectedStep(tokenFor(isTitle ? "title-" : "caption-", stepID), [&](CaptureStep& step) {
        (isTitle ? step.title : step.caption) = text;
        step.intelligence = step.attributedToAuthor(QVLocalized("intelligence.reason.authorEdited"));
    });
}

void setStepFramed(EditorModel& model, const QUuid& stepID, bool framed)
{
    editShownStep(model, stepID, std::nullopt, [&](CaptureStep& step) { step.isFramed = framed; });
}

void setStepFramingTightness(EditorModel& model, const QUuid& stepID, std::int64_t tightness)
{
    editShownStep(model, stepID, tokenFor("tightness-", stepID),
                  [&](CaptureStep& step) { step.framingTightness = tightness; });
}

void removeStepCustomCrop(EditorModel& model, const QUuid& stepID)
{
    editShownStep(model, stepID, std::nullopt, [](CaptureStep& step) { step.customCrop.reset(); });
}

void setStepClickHighlightVisible(EditorModel& model, const QUuid& stepID, bool visible)
{
    const CaptureStep* shown = shownStep(model, stepID);
    if (shown && shown->showsClickHighlight != visible)
        model.setClickHighlightVisible(visible);
}

void mergeSelectedSteps(EditorModel& model)
{
    const std::vector<QUuid> ordered = model.orderedSelection();
    if (canMergeSteps(model.session().steps, ordered))
        model.merge(ordered);
}

void setMarkColor(EditorModel& model, const QUuid& stepID, const QUuid& markID, std::uint32_t colorHex)
{
    editShownMark(model, stepID, markID, std::nullopt, [&](Annotation& mark) { mark.colorHex = colorHex; });
    model.setNewMarkColor(colorHex);
}

void setMarkLineWidth(EditorModel& model, const QUuid& stepID, const QUuid& markID, double lineWidth)
{
    editShownMark(model, stepID, markID, tokenFor("width-", markID),
                  [&](Annotation& mark) { mark.lineWidth = lineWidth; });
    model.setNewMarkLineWidth(lineWidth);
}

// A text that grows stays inside the picture the canvas shows.
void setMarkFontSize(EditorModel& model, const QUuid& stepID, const QUuid& markID, double fontSize)
{
    editShownMark(model, stepID, markID, tokenFor("font-", markID), [&](Annotation& mark) {
        mark.fontSize = fontSize;
        mark = model.fittedToCanvas(mark);
    });
}

void setMarkText(EditorModel& model, const QUuid& stepID, const QUuid& markID, const QString& text)
{
    editShownMark(model, stepID, markID, tokenFor("text-", markID), [&](Annotation& mark) {
        mark.text = text;
        mark = model.fittedToCanvas(mark);
    });
}

void setMarkFilled(EditorModel& model, const QUuid& stepID, const QUuid& markID, bool filled)
{
    editShownMark(model, stepID, markID, std::nullopt, [&](Annotation& mark) { mark.isFilled = filled; });
}

// The sliders' tokens name the step, so that a drag on one step and one on the next a moment later
// stay two undo entries.

void setClickHighlightColor(EditorModel& model, const QUuid& stepID, std::uint32_t colorHex)
{
    editShownClickHighlight(model, stepID, std::nullopt,
                            [&](CaptureStep& step) { step.clickHighlightColorHex = colorHex; });
}

void setClickHighlightRadius(EditorModel& model, const QUuid& stepID, double radius)
{
    editShownClickHighlight(model, stepID, tokenFor("click-highlight-size-", stepID),
                            [&](CaptureStep& step) { step.clickHighlightRadius = radius; });
}

void setClickHighlightLineWidth(EditorModel& model, const QUuid& stepID, double lineWidth)
{
    editShownClickHighlight(model, stepID, tokenFor("click-highlight-width-", stepID),
                            [&](CaptureStep& step) { step.clickHighlightLineWidth = lineWidth; });
}

} // namespace qv
