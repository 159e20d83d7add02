#include "PermissionKind.h"

#include "QVLocalized.h"

namespace qv {

namespace {

struct Keys {
    const char* name;
    const char* purpose;
    const char* denied;
};

Keys keys(PermissionKind kind)
{
    switch (kind) {
    case PermissionKind::screenRecording:
        return {QVKey("permission.screenRecording"), QVKey("permission.screenRecording.why"),
                QVKey("permission.screenRecording.denied")};
    case PermissionKind::accessibility:
        return {QVKey("permission.accessibility"), QVKey("permission.accessibility.why"),
                QVKey("permission.accessibility.denied")};
    case PermissionKind::inputMonitoring:
        return {QVKey("permission.inputMonitoring"), QVKey("permission.inputMonitoring.why"),
                QVKey("permission.inputMonitoring.denied")};
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace

QString displayName(PermissionKind kind)
{
    return QVLocalized(QString::fromLatin1(keys(kind).name));
}

QString purpose(PermissionKind kind)
{
    return QVLocalized(QString::fromLatin1(keys(kind).purpose));
}

QString whenDenied(PermissionKind kind)
{
    return QVLocalized(QString::fromLatin1(keys(kind).denied));
}

QString whenDenied(PermissionKind kind, bool isWaylandSession)
{
    if (isWaylandSession && kind != PermissionKind::accessibility)
        return QVLocalized("permission.waylandSession.denied");
    return whenDenied(kind);
}

} // namespace qv
