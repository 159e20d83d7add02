#pragma once

#include "CaptureStep.h"
#include "EnumText.h"

#include <optional>

namespace qv {

// Why local evidence alone shows that a step did nothing worth a place in the guide.
enum class ConfirmedNoOp { navigationScroll, disabled, alreadySelected, confirmedUnchanged };

template <>
struct EnumText<ConfirmedNoOp> {
    static constexpr std::array cases{std::pair{ConfirmedNoOp::navigationScroll, "navigationScroll"},
                                      std::pair{ConfirmedNoOp::disabled, "disabled"},
                                      std::pair{ConfirmedNoOp::alreadySelected, "alreadySelected"},
                                      std::pair{ConfirmedNoOp::confirmedUnchanged, "confirmedUnchanged"}};
};

namespace DeterministicEvidence {

// The first rule that applies: a scroll only navigates; a pointer action or drag on a disabled
// control; a plain click on a radio button or tab group already selected; a plain click on a
// check box whose unchanged state was confirmed. Roles are compared exactly as stored.
std::optional<ConfirmedNoOp> confirmedNoOp(const CaptureStep& step);

} // namespace DeterministicEvidence

} // namespace qv
