#include "ProgramIdentity.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace qv::ProgramIdentity {

QString version()
{
    return QCoreApplication::applicationVersion();
}

QString build()
{
    return QStringLiteral(QV_BUILD_NUMBER);
}

QString operatingSystem()
{
    return QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + u' '
        + QSysInfo::kernelVersion() + u')';
}

} // namespace qv::ProgramIdentity
