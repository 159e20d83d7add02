#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace qv::AccessibilitySettings {

struct Command {
    QString program;
    QStringList arguments;

    friend bool operator==(const Command&, const Command&) = default;
};

// The command that opens the accessibility settings of the desktop named by `currentDesktop` (the
// colon-separated names of XDG_CURRENT_DESKTOP, first match wins), among the programs `isInstalled`
// finds; none for an unknown desktop.
std::optional<Command> command(const QString& currentDesktop, const std::function<bool(const QString&)>& isInstalled);

// Starts the command on its own, without a shell; whether it started.
bool open(const Command& command);

} // namespace qv::AccessibilitySettings
