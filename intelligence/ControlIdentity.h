#pragma once

#include "ActionTarget.h"

#include <QString>

#include <optional>

namespace qv {

// Two optional texts are the same when both are absent, or both present and canonically equal
// (case and white space count).
bool sameText(const std::optional<QString>& a, const std::optional<QString>& b);

// Whether the element inspected after an action is still the control acted on: by identifier and
// application when the control had a non-empty identifier, else by application, role and label.
bool sameControl(const ActionTarget& before, const ActionTarget& after);

} // namespace qv
