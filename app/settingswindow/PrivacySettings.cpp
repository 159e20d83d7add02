#include "PrivacySettings.h"

#include "AppSettings.h"
#include "QVButton.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "SettingsFact.h"
#include "SettingsGroup.h"
#include "SettingsText.h"
#include "SettingsToggle.h"

#include <QBoxLayout>

namespace qv {

PrivacySettings::PrivacySettings(AppSettings& settings, std::function<void()> reopenWizard,
                                 std::function<void()> openPrivacySettings, QWidget* parent)
    : SettingsPane(parent)
    , m_settings(settings)
{
    auto* local = new SettingsGroup(QVLocalized(QStringLiteral("settings.privacy.local")));
    auto* redaction = new SettingsToggle(QVLocalized(QStringLiteral("settings.privacy.autoRedaction")),
                                         QVLocalized(QStringLiteral("settings.privacy.autoRedaction.detail")));
    redaction->setObjectName(QStringLiteral("settings.privacy.autoRedaction"));
    redaction->bind(settings, &AppSettings::automaticallyRedactsSensitiveContent,
                    &AppSettings::setAutomaticallyRedactsSensitiveContent,
                    &AppSettings::automaticallyRedactsSensitiveContentChanged);
    local->addWidget(redaction);
    local->addWidget(new SettingsFact(QStringLiteral("lock.fill"), QVLocalized(QStringLiteral("settings.privacy.passwords")),
                                      QVLocalized(QStringLiteral("settings.privacy.passwords.detail")), QVColor::accent));
    m_planning = new SettingsFact(QStringLiteral("network"), QString(), QString(), QVColor::textSecondary);
    m_planning->setObjectName(QStringLiteral("settings.privacy.planning"));
    local->addWidget(m_planning);
    local->addWidget(new SettingsFact(QStringLiteral("eye.slash"), QVLocalized(QStringLiteral("settings.privacy.redaction")),
                                      QVLocalized(QStringLiteral("settings.privacy.redaction.detail")),
                                      QVColor::textSecondary));
    addWidget(local);

    auto* permissions = new SettingsGroup(QVLocalized(QStringLiteral("settings.privacy.permissions")));
    permissions->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.privacy.permissions.hint"))));
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    auto* check = new QVButton(QVLocalized(QStringLiteral("menu.checkPermissions")), QVSecondaryButtonStyle{});
    check->setObjectName(QStringLiteral("settings.privacy.checkPermissions"));
    connect(check, &QPushButton::clicked, this, [reopenWizard] {
        if (reopenWizard)
            reopenWizard();
    });
    buttons->addWidget(check);
    if (openPrivacySettings) {
        auto* open = new QVButton(QVLocalized(QStringLiteral("settings.privacy.openPrivacy")), QVSecondaryButtonStyle{});
        open->setObjectName(QStringLiteral("settings.privacy.openPrivacy"));
        connect(open, &QPushButton::clicked, this, openPrivacySettings);
        buttons->addWidget(open);
    }
    buttons->addStretch(1);
    permissions->addLayout(buttons);
    addWidget(permissions);

    connect(&settings, &AppSettings::intelligenceProviderChanged, this, &PrivacySettings::followPlanning);
    connect(&settings, &AppSettings::allowsCloudVisualAnalysisChanged, this, &PrivacySettings::followPlanning);
    followPlanning();
}

PrivacySettings::FactLook PrivacySettings::planningFact(IntelligenceProvider provider, bool allowsScreenshots)
{
    if (provider == IntelligenceProvider::local)
        return {QStringLiteral("wifi.slash"), QVKey("settings.privacy.offline"), QVKey("settings.privacy.offline.detail")};
    if (!allowsScreenshots)
        return {QStringLiteral("network"), QVKey("settings.privacy.cloud"), QVKey("settings.privacy.cloud.detail")};
    return {QStringLiteral("network"), QVKey("settings.privacy.cloud.visual"), QVKey("settings.privacy.cloud.visual.detail")};
}

void PrivacySettings::followPlanning()
{
    const FactLook look = planningFact(m_settings.intelligenceProvider(), m_settings.allowsCloudVisualAnalysis());
    m_planning->setContent(look.symbol, QVLocalized(QString::fromLatin1(look.titleKey)),
                           QVLocalized(QString::fromLatin1(look.detailKey)), QVColor::textSecondary);
}

} // namespace qv
