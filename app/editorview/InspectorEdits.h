#pragma once

#include <QString>
#include <QUuid>

#include <cstdint>

namespace qv {

class EditorModel;

// The inspectors' changes to the guide, each through the model's edit protocol (undo entry, change,
// autosave, canvas and thumbnail). Every edit names the step (and mark) that the inspector showed
// when the author acted: one that arrives after the selection moved on, such as a late signal of a
// text field, is dropped rather than written into whichever step is selected now. An edit that
// would leave the step as it is records nothing.

enum class StepTextField { title, caption };

// Typing into the title or the caption. Changes less than a second apart are one undo entry, and the
// step becomes the author's, so that later plans and enrichments keep it.
void setStepText(EditorModel& model, const QUuid& stepID, StepTextField field, const QString& text);

void setStepFramed(EditorModel& model, const QUuid& stepID, bool framed);
// Clicks less than a second apart are one undo entry.
void setStepFramingTightness(EditorModel& model, const QUuid& stepID, std::int64_t tightness);
void removeStepCustomCrop(EditorModel& model, const QUuid& stepID);
void setStepClickHighlightVisible(EditorModel& model, const QUuid& stepID, bool visible);

// Merges the selected steps when they may become one; otherwise changes nothing, so that no step
// the author did not select is merged.
void mergeSelectedSteps(EditorModel& model);

// The selected mark. Its colour and weight also become the style of the next mark drawn. Dragging a
// slider or typing makes one undo entry per run of changes less than a second apart.
void setMarkColor(EditorModel& model, const QUuid& stepID, const QUuid& markID, std::uint32_t colorHex);
void setMarkLineWidth(EditorModel& model, const QUuid& stepID, const QUuid& markID, double lineWidth);
void setMarkFontSize(EditorModel& model, const QUuid& stepID, const QUuid& markID, double fontSize);
void setMarkText(EditorModel& model, const QUuid& stepID, const QUuid& markID, const QString& text);
void setMarkFilled(EditorModel& model, const QUuid& stepID, const QUuid& markID, bool filled);

// The click highlight of the step, only while it is shown on the picture; sizes are image pixels.
void setClickHighlightColor(EditorModel& model, const QUuid& stepID, std::uint32_t colorHex);
void setClickHighlightRadius(EditorModel& model, const QUuid& stepID, double radius);
void setClickHighlightLineWidth(EditorModel& model, const QUuid& stepID, double lineWidth);

} // namespace qv
