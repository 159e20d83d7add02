#include "CloudNetworkError.h"

#include "QVLocalized.h"

namespace qv {

QString CloudNetworkError::errorDescription() const
{
    switch (m_kind) {
    case Kind::timedOut:
        return QVLocalized(QStringLiteral("intelligence.cloud.network.timedOut"));
    case Kind::cancelled:
        return QVLocalized(QStringLiteral("intelligence.cloud.network.cancelled"));
    case Kind::cannotConnect:
        return QVLocalized(QStringLiteral("intelligence.cloud.network.cannotConnect"));
    case Kind::secureConnectionFailed:
        return QVLocalized(QStringLiteral("intelligence.cloud.network.secureConnectionFailed"));
    case Kind::responseTooLarge:
        return QVLocalized(QStringLiteral("intelligence.cloud.network.responseTooLarge"));
    case Kind::failed:
        return QVLocalized(QStringLiteral("intelligence.cloud.network.failed"));
    }
    return {};
}

} // namespace qv
