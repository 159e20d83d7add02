#pragma once

#include "CaptureStep.h"

#include <QHash>
#include <QSet>
#include <QUuid>

#include <optional>
#include <vector>

namespace qv {

// The author's structural edits of a step list. Each takes the list and returns a new one; none
// fails. Where a step is looked up by id, the first step with that id is meant.

// Whether the steps can become one: at least two ids, each naming a different step, lying next to
// one another in the list (in any order given), none of them a note or section.
bool canMergeSteps(const std::vector<CaptureStep>& steps, const std::vector<QUuid>& ids);

// The selected steps become the first of them in list order: it keeps its own fields, its caption
// gains the other steps' titles (one per line) and it carries every selected step's marks. The list
// comes back unchanged when the steps cannot be merged.
std::vector<CaptureStep> merging(const std::vector<CaptureStep>& steps, const std::vector<QUuid>& ids);

// True while some selected step is still included: the skip command then skips; else it includes.
bool skippingWouldSkip(const std::vector<CaptureStep>& steps, const QSet<QUuid>& ids);

// Toggles the selection as a whole: all skipped when any was included, else all included.
std::vector<CaptureStep> settingSkipped(const std::vector<CaptureStep>& steps, const QSet<QUuid>& ids);

std::vector<CaptureStep> removing(const std::vector<CaptureStep>& steps, const QSet<QUuid>& ids);

struct StepDuplication {
    std::vector<CaptureStep> steps;
    QUuid newID; // the copy's
};

// The list with a copy of the step right after it; the copy and each of its marks get fresh ids,
// and the copy shares the source's screenshot file. None when no step has the id.
std::optional<StepDuplication> duplicatingStep(const std::vector<CaptureStep>& steps, const QUuid& id);

// The number each step shows: 1, 2, ... over the captured steps in list order, skipped ones
// included. Notes and sections take no number and have no entry.
QHash<QUuid, int> stepNumbering(const std::vector<CaptureStep>& steps);

} // namespace qv
