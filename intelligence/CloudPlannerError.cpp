#include "CloudPlannerError.h"

#include "QVLocalized.h"

namespace qv {

QString CloudPlannerError::errorDescription() const
{
    switch (m_kind) {
    case Kind::requestFailed:
        return QVLocalized(QStringLiteral("intelligence.cloud.httpError"), m_status);
    case Kind::emptyResponse:
        return QVLocalized(QStringLiteral("intelligence.cloud.emptyResponse"));
    case Kind::invalidResponse:
        return QVLocalized(QStringLiteral("intelligence.cloud.invalidResponse"));
    case Kind::invalidAPIKey:
        return QVLocalized(QStringLiteral("intelligence.apiKey.controlCharacter"));
    case Kind::insecureEndpoint:
        return QVLocalized(QStringLiteral("intelligence.cloud.insecureEndpoint"));
    }
    return {};
}

} // namespace qv
