#include "ProjectPackageError.h"

#include "QVLocalized.h"

namespace qv {

QString ProjectPackageError::errorDescription() const
{
    switch (m_kind) {
    case Kind::unsafeFileName:
        return QVLocalized(QStringLiteral("projectPackage.error.unsafeName"), m_name);
    case Kind::symbolicLink:
        return QVLocalized(QStringLiteral("projectPackage.error.symbolicLink"), m_name);
    case Kind::unsupportedSchemaVersion:
        return QVLocalized(QStringLiteral("projectPackage.error.unsupportedSchema"), m_schemaVersion);
    case Kind::invalidPackage:
        return QVLocalized(QStringLiteral("projectPackage.error.invalid"));
    case Kind::tooManyFiles:
        return QVLocalized(QStringLiteral("projectPackage.error.tooManyFiles"));
    case Kind::expandedSizeLimit:
        return QVLocalized(QStringLiteral("projectPackage.error.tooLarge"));
    case Kind::invalidDestination:
        return QVLocalized(QStringLiteral("projectPackage.error.invalidDestination"));
    }
    return {};
}

} // namespace qv
