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

// Both known and not the same text: a value unknown on either side is no evidence of a change.
bool knownAndDifferent(const std::optional<QString>& before, const std::optional<QString>& after);

// Whether the element after an action lies in another application, by bundle or by name.
bool otherApplication(const ActionTarget& before, const ActionTarget& after);

} // namespace qv
