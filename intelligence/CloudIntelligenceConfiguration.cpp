#include "CloudIntelligenceConfiguration.h"

namespace qv {

QString CloudIntelligenceConfiguration::logLocation() const
{
    const QString host = endpoint.host();
    if (!host.isEmpty())
        return host;
    return endpoint.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

} // namespace qv
