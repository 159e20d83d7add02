#pragma once

#include <QSet>
#include <QString>

namespace qv {

struct ActionTarget;

// Which clicks deserve a step, judged by the role of what was hit: a guide should say "click Save",
// not "click the window". Role names must match exactly, case included.
namespace AXRoles {

// Controls a user acts on.
const QSet<QString>& actionable();
// Backgrounds and containers: naming one tells the reader nothing. "AXTabGroup" is also in the
// actionable set, which is asked first.
const QSet<QString>& opaque();

// Whether a click (or a hover dwell) on the target makes a step; reads only its role and label.
bool shouldRecordClick(const ActionTarget& target);

// Whether the target is a control that takes typed text (a text field or area, a combo box's
// field, a spin button).
bool takesText(const ActionTarget& target);

// Whether the target is part of a menu: an entry, the menu or its bar. Keys there move through the
// menu or choose an entry; they type nothing.
bool isPartOfMenu(const ActionTarget& target);

} // namespace AXRoles

} // namespace qv
