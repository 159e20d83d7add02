#pragma once

#include "CaptureStep.h"
#include "StepIntelligence.h"

#include <QString>

#include <optional>
#include <vector>

// A step put in a few words (its control, its visible result, the evidence behind it), shared by
// both planners and the request document so that a local and a cloud plan describe a step alike.
namespace qv::StepSemanticSummary {

// The control's label, else (for a shortcut) the key combination, else its role description,
// window title or application, each on one line and at most 200 characters; the current screen
// for a manual shot.
std::optional<QString> actionTarget(const CaptureStep& step);

// A localised sentence on the result: a changed selection or expansion of the same control,
// another application or window, else the classified outcome evidence.
std::optional<QString> observedResult(const CaptureStep& step);

// Without repeats, sorted by case name.
std::vector<IntelligenceEvidenceSource> evidenceSources(const CaptureStep& step);

} // namespace qv::StepSemanticSummary
