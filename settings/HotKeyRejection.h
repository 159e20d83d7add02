#pragma once

#include "HotKeyAction.h"

#include <QString>

namespace qv {

// Why a proposed hot-key binding is refused. A refusal is a value, never an error.
class HotKeyRejection {
public:
    enum class Kind {
        takenBy,          // another action already has this key with these modifiers
        needsModifier,    // none of control, option, command is held
        reservedBySystem, // a combination the desktop keeps for itself
        takenByAnotherApp // the system refused to register it (reported by the shell, never by validation)
    };

    static HotKeyRejection takenBy(HotKeyAction action) { return {Kind::takenBy, action}; }
    static HotKeyRejection needsModifier() { return {Kind::needsModifier, {}}; }
    static HotKeyRejection reservedBySystem() { return {Kind::reservedBySystem, {}}; }
    static HotKeyRejection takenByAnotherApp() { return {Kind::takenByAnotherApp, {}}; }

    Kind kind() const { return m_kind; }
    // The action that holds the combination, for takenBy.
    HotKeyAction action() const { return m_action; }

    // The text the settings window shows.
    QString message() const;

    bool operator==(const HotKeyRejection&) const = default;

private:
    HotKeyRejection(Kind kind, HotKeyAction action) : m_kind(kind), m_action(action) {}

    Kind m_kind;
    HotKeyAction m_action; // toggleCapture unless takenBy, so that equality compares only what counts
};

} // namespace qv
