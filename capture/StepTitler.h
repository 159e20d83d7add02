#pragma once

#include "ActionDetails.h"
#include "ActionKind.h"
#include "ActionTarget.h"
#include "KeyboardLayout.h"

#include <QString>

#include <optional>

namespace qv {

// A step's title at the moment it is made: a localised template filled with a verb that
// suits the action and the control, and the most telling name the element has. Shortcuts read as
// their key combination ("Ctrl+Shift+S").
namespace StepTitler {

QString title(ActionKind kind, const ActionTarget& target, std::optional<TypingIntent> typingIntent = std::nullopt,
              std::optional<ScrollDirection> scrollDirection = std::nullopt);
// The click template: labelled, else by role description, else by application, else the page.
QString clickTitle(const ActionTarget& target, const QString& verb);
// A click's title once a look after it found the same control as `after`: a click flips a switch,
// so one whose side at the press was not read is named by the side it is on after.
QString clickTitleAfter(const ActionTarget& target, const ActionTarget& after);
QString typingTitle(const ActionTarget& target, std::optional<TypingIntent> intent);

// "title.shortcut" with the shortcut's name.
QString shortcutTitle(quint16 keyCode, quint64 flags, const KeyboardLayout& layout = KeyboardLayout::system());
// The key combination as the desktop writes it (KeyCombination::text): the modifiers of the flags
// (Control as Ctrl, Option as Alt, Shift, Command as Super) and the key's name.
QString shortcutName(quint16 keyCode, quint64 flags, const KeyboardLayout& layout = KeyboardLayout::system());
// The name of a key: the name on a key that types no character (KeyCombination::namedKey), else
// what the current layout types (upper-cased), else "title.key.unknown" with the code.
QString keyName(quint16 keyCode, const KeyboardLayout& layout = KeyboardLayout::system());

} // namespace StepTitler

} // namespace qv
