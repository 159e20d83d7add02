#pragma once

#include "IntelligenceProvider.h"
#include "QVColor.h"
#include "SettingsPane.h"

#include <functional>

namespace qv {

class AppSettings;
class SettingsFact;

// The privacy section: automatic redaction, what happens to passwords, where guides are planned
// (following the intelligence settings) and redaction review; and the ways to the permissions.
class PrivacySettings : public SettingsPane {
    Q_OBJECT

public:
    // Without `openPrivacySettings` (a desktop without such a page) its button is left out.
    PrivacySettings(AppSettings& settings, std::function<void()> reopenWizard,
                    std::function<void()> openPrivacySettings, QWidget* parent = nullptr);

    struct FactLook {
        QString symbol;
        const char* titleKey;
        const char* detailKey;
    };
    // Where planning runs, by provider and screenshot consent.
    static FactLook planningFact(IntelligenceProvider provider, bool allowsScreenshots);

private:
    void followPlanning();

    AppSettings& m_settings;
    SettingsFact* m_planning;
};

} // namespace qv
