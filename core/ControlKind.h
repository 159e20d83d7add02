#pragma once

#include "ActionTarget.h"

#include <QString>

#include <optional>

namespace qv {

// The kind of control a target is, as a person reads it in the language in use ("Button",
// "Check box", "Tab"), never the accessibility interface's own role name: by the subrole where it
// says more (a tab, a password field), else by the role; "Control" for a role of no known kind;
// nullopt without a role.
std::optional<QString> controlKindName(const ActionTarget& target);

// The kind's name as it stands inside a sentence ("Click the check box"): the languages shipped
// write it there in lower case.
std::optional<QString> controlKindPhrase(const ActionTarget& target);

// Whether the control is one that is turned on and off (a check box, a switch, a toggle button, a
// radio button, a check or radio entry of a menu): a menu, a tab, a cell or a row that becomes
// selected is not turned on.
bool hasOnOffState(const ActionTarget& target);

// The kind's name; for a target stored without a role (older guides) the words of the program
// recorded, when it gave any.
std::optional<QString> controlKindDescription(const ActionTarget& target);

} // namespace qv
