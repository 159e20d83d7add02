#include "PermissionsService.h"

#include "BackgroundThreadPool.h"
#include "GuiThread.h"
#include "linux/LinuxPermissionSystem.h"

#include <utility>

namespace qv {

PermissionsService::PermissionsService(QObject* parent)
    : PermissionsService(std::make_shared<LinuxPermissionSystem>(DesktopSession::current()), parent)
{
}

PermissionsService::PermissionsService(std::shared_ptr<PermissionSystem> system, QObject* parent)
    : QObject(parent), m_system(std::move(system))
{
    refresh();
}

namespace {

BackgroundThreadPool& probePool()
{
    static BackgroundThreadPool pool(1);
    return pool;
}

} // namespace

void PermissionsService::refresh()
{
    ++m_refreshes;
    publish(m_system->statuses());
}

void PermissionsService::refreshInBackground()
{
    ++m_refreshes;
    // Checks queued behind one under way would each wait as long for a hanging desktop before the
    // newest answer could come: one more check after it answers for all of them.
    if (m_checking)
        m_checkAgain = true;
    else
        checkInBackground();
}

void PermissionsService::checkInBackground()
{
    m_checking = true;
    const quint64 refresh = m_refreshes;
    const QFuture<PermissionStatuses> asked = probePool().run([system = m_system] { return system->statuses(); });
    whenFinished(asked, this, [this, refresh](const QFuture<PermissionStatuses>& answered) {
        m_checking = false;
        if (refresh == m_refreshes && answered.resultCount() > 0)
            publish(answered.result());
        if (std::exchange(m_checkAgain, false))
            checkInBackground();
    });
}

void PermissionsService::publish(PermissionStatuses statuses)
{
    m_statuses = std::move(statuses);
    Q_EMIT statusesChanged();
}

PermissionStatus PermissionsService::status(PermissionKind kind) const
{
    return m_system->status(kind);
}

bool PermissionsService::isGranted(PermissionKind kind) const
{
    const auto entry = m_statuses.find(kind);
    return entry != m_statuses.end() && entry->second == PermissionStatus::granted;
}

bool PermissionsService::canCapture() const
{
    for (const PermissionKind kind : allCases<PermissionKind>()) {
        if (isRequired(kind) && !isGranted(kind))
            return false;
    }
    return true;
}

bool PermissionsService::canCaptureWithIntelligence() const
{
    for (const PermissionKind kind : allCases<PermissionKind>()) {
        if (!isGranted(kind))
            return false;
    }
    return true;
}

void PermissionsService::request(PermissionKind kind)
{
    const bool granted = m_system->request(kind);
    if (!granted && kind != PermissionKind::accessibility)
        openSettings(kind);
    refresh();
}

bool PermissionsService::canOpenSettings(PermissionKind kind) const
{
    return m_system->canOpenSettings(kind);
}

QString PermissionsService::whenDenied(PermissionKind kind) const
{
    return qv::whenDenied(kind, m_system->isWaylandSession());
}

void PermissionsService::openSettings(PermissionKind kind)
{
    m_system->openSettings(kind);
}

} // namespace qv
