#include "DeterministicEvidence.h"

namespace qv::DeterministicEvidence {

namespace {

bool hasRole(const ActionTarget& target, QLatin1StringView role)
{
    return target.role && *target.role == role;
}

} // namespace

std::optional<ConfirmedNoOp> confirmedNoOp(const CaptureStep& step)
{
    const ActionTarget& target = step.target;
    switch (step.kind) {
    case ActionKind::scroll:
        return ConfirmedNoOp::navigationScroll;
    case ActionKind::click:
    case ActionKind::rightClick:
    case ActionKind::doubleClick:
    case ActionKind::middleClick:
    case ActionKind::drag:
        if (target.isEnabled == false)
            return ConfirmedNoOp::disabled;
        break;
    default:
        break;
    }
    if (step.kind != ActionKind::click)
        return std::nullopt;
    if (target.isSelected == true
        && (hasRole(target, QLatin1StringView("AXRadioButton")) || hasRole(target, QLatin1StringView("AXTabGroup"))))
        return ConfirmedNoOp::alreadySelected;
    if (hasRole(target, QLatin1StringView("AXCheckBox")) && step.isOutcomeUnchangedConfirmed)
        return ConfirmedNoOp::confirmedUnchanged;
    return std::nullopt;
}

} // namespace qv::DeterministicEvidence
