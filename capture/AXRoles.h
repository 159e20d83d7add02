#pragma once

#include <QSet>
#include <QString>

namespace qv {

struct ActionTarget;

// The role sets that decide whether a pointer action on a control is worth a step, and the rule
// that applies them. Membership is exact and case-sensitive.
namespace AXRoles {

// Controls a user acts on.
const QSet<QString>& actionable();
// Containers and surfaces that say nothing about what was clicked. "AXTabGroup" is in both sets;
// the actionable set is consulted first.
const QSet<QString>& opaque();

// Whether a click (or a hover dwell) on the target makes a step; reads only its role and label.
bool shouldRecordClick(const ActionTarget& target);

} // namespace AXRoles

} // namespace qv
