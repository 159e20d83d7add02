#pragma once

#include "CaptureSession.h"
#include "EnumText.h"
#include "Json.h"

#include <QUuid>

#include <vector>

namespace qv {

// What the local planner decided for one captured step.
enum class PlanningDecision {
    keep,
    skipDuplicate,
    skipDisabled,
    skipAlreadySelected,
    skipConfirmedNoChange,
    skipNavigation,
};

template <>
struct EnumText<PlanningDecision> {
    static constexpr std::array cases{std::pair{PlanningDecision::keep, "keep"},
                                      std::pair{PlanningDecision::skipDuplicate, "skipDuplicate"},
                                      std::pair{PlanningDecision::skipDisabled, "skipDisabled"},
                                      std::pair{PlanningDecision::skipAlreadySelected, "skipAlreadySelected"},
                                      std::pair{PlanningDecision::skipConfirmedNoChange, "skipConfirmedNoChange"},
                                      std::pair{PlanningDecision::skipNavigation, "skipNavigation"}};
};

struct StepPlanningResult {
    QUuid stepID;
    PlanningDecision decision;
    double confidence;
    bool generatedCaption; // this pass wrote the step's caption

    // All four keys required; an unknown decision fails.
    static StepPlanningResult fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const StepPlanningResult&) const = default;
};

// One planning pass: the planned copy of the session and one result per captured step in step
// order (notes and sections have none).
struct DocumentPlan {
    CaptureSession session;
    std::vector<StepPlanningResult> results;
};

} // namespace qv
