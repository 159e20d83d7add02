#include "IntegrationSettings.h"

#include "NotWiredNotice.h"
#include "QVLocalized.h"

namespace qv {

IntegrationSettings::IntegrationSettings(QWidget* parent)
    : SettingsPane(parent)
{
    addWidget(new NotWiredNotice({QVLocalized(QStringLiteral("settings.integration.notion"))}));
}

} // namespace qv
