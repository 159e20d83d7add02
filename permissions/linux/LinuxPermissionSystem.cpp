#include "LinuxPermissionSystem.h"

#include "AccessibilitySettings.h"
#include "AtSpiBus.h"

#include <QStandardPaths>

namespace qv {

namespace {

PermissionStatus grantedIf(bool condition)
{
    return condition ? PermissionStatus::granted : PermissionStatus::denied;
}

std::optional<AccessibilitySettings::Command> settingsCommand(const DesktopSession& session)
{
    return AccessibilitySettings::command(session.currentDesktop, [](const QString& program) {
        return !QStandardPaths::findExecutable(program).isEmpty();
    });
}

} // namespace

LinuxPermissionSystem::LinuxPermissionSystem(DesktopSession session) : m_session(std::move(session)) {}

// A Wayland session's X11 server sees neither the other programs' windows nor their input.
X11Access LinuxPermissionSystem::x11Access() const
{
    return m_session.isWayland ? X11Access() : X11Access::probe(m_session.display);
}

PermissionStatus LinuxPermissionSystem::status(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return grantedIf(x11Access().screenshotsWork);
    case PermissionKind::accessibility:
        return grantedIf(AtSpiBus::isEnabled(m_session.sessionBusAddress));
    case PermissionKind::inputMonitoring:
        return grantedIf(x11Access().hasRecordExtension);
    }
    Q_UNREACHABLE();
    return PermissionStatus::denied;
}

PermissionStatuses LinuxPermissionSystem::statuses()
{
    const X11Access x11 = x11Access();
    return {{PermissionKind::screenRecording, grantedIf(x11.screenshotsWork)},
            {PermissionKind::accessibility, grantedIf(AtSpiBus::isEnabled(m_session.sessionBusAddress))},
            {PermissionKind::inputMonitoring, grantedIf(x11.hasRecordExtension)}};
}

bool LinuxPermissionSystem::request(PermissionKind kind)
{
    if (kind == PermissionKind::accessibility)
        AtSpiBus::enable(m_session.sessionBusAddress);
    return status(kind) == PermissionStatus::granted;
}

bool LinuxPermissionSystem::canOpenSettings(PermissionKind kind)
{
    return kind == PermissionKind::accessibility && settingsCommand(m_session).has_value();
}

void LinuxPermissionSystem::openSettings(PermissionKind kind)
{
    if (kind != PermissionKind::accessibility)
        return;
    if (const auto command = settingsCommand(m_session))
        AccessibilitySettings::open(*command);
}

} // namespace qv
