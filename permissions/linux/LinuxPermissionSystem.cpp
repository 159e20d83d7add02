#include "LinuxPermissionSystem.h"

#include "AccessibilitySettings.h"
#include "AtSpiBus.h"
#include "X11Access.h"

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

PermissionStatus LinuxPermissionSystem::status(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return grantedIf(!m_session.isWayland && X11Access::probe(m_session.display).screenshotsWork);
    case PermissionKind::accessibility:
        return grantedIf(AtSpiBus::isEnabled(m_session.sessionBusAddress));
    case PermissionKind::inputMonitoring:
        return grantedIf(!m_session.isWayland && X11Access::probe(m_session.display).hasRecordExtension);
    }
    Q_UNREACHABLE();
    return PermissionStatus::denied;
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
