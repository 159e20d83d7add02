#include "AccessibilitySettings.h"

#include <QProcess>

#include <array>

namespace qv::AccessibilitySettings {

namespace {

struct Candidate {
    const char* desktop;
    const char* program;
    const char* argument; // empty: none
};

// Per desktop, the programs to try in order.
constexpr std::array kCandidates{
    Candidate{"GNOME", "gnome-control-center", "universal-access"},
    Candidate{"KDE", "systemsettings", "kcm_access"},
    Candidate{"KDE", "systemsettings5", "kcm_access"},
    Candidate{"XFCE", "xfce4-accessibility-settings", ""},
    Candidate{"MATE", "mate-at-properties", ""},
};

} // namespace

std::optional<Command> command(const QString& currentDesktop, const std::function<bool(const QString&)>& isInstalled)
{
    for (const QString& desktop : currentDesktop.split(':', Qt::SkipEmptyParts)) {
        for (const Candidate& candidate : kCandidates) {
            if (desktop.compare(QLatin1String(candidate.desktop), Qt::CaseInsensitive) != 0)
                continue;
            const QString program = QString::fromLatin1(candidate.program);
            if (!isInstalled(program))
                continue;
            const QString argument = QString::fromLatin1(candidate.argument);
            return Command{program, argument.isEmpty() ? QStringList() : QStringList{argument}};
        }
    }
    return std::nullopt;
}

bool open(const Command& command)
{
    return QProcess::startDetached(command.program, command.arguments);
}

} // namespace qv::AccessibilitySettings
