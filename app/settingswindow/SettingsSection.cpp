#include "SettingsSection.h"

#include "QVLocalized.h"
#include "UnicodeText.h"

namespace qv::SettingsSections {

namespace {

struct SectionLook {
    SettingsSection section;
    const char* titleKey;
    const char* subtitleKey;
    const char* symbol;
    bool canReset;
};

constexpr std::array looks{
    SectionLook{SettingsSection::capture, QVKey("settings.tab.capture"), QVKey("settings.section.capture.subtitle"),
                "camera.viewfinder", true},
    SectionLook{SettingsSection::intelligence, QVKey("settings.tab.intelligence"),
                QVKey("settings.section.intelligence.subtitle"), "sparkles", true},
    SectionLook{SettingsSection::privacy, QVKey("settings.tab.privacy"), QVKey("settings.section.privacy.subtitle"),
                "hand.raised", false},
    SectionLook{SettingsSection::storage, QVKey("settings.tab.storage"), QVKey("settings.section.storage.subtitle"),
                "internaldrive", true},
    SectionLook{SettingsSection::branding, QVKey("settings.tab.branding"), QVKey("settings.section.branding.subtitle"),
                "seal", true},
    SectionLook{SettingsSection::integration, QVKey("settings.tab.integration"),
                QVKey("settings.section.integration.subtitle"), "square.on.square", false},
    SectionLook{SettingsSection::general, QVKey("settings.tab.general"), QVKey("settings.section.general.subtitle"),
                "gearshape", true},
};

static_assert(
    [] {
        for (std::size_t i = 0; i < looks.size(); ++i) {
            if (looks[i].section != SettingsSection(i))
                return false;
        }
        return true;
    }(),
    "one row per section, in the enumeration's order");

const SectionLook& lookOf(SettingsSection section)
{
    return looks[std::size_t(section)];
}

} // namespace

QString title(SettingsSection section)
{
    return QVLocalized(QString::fromLatin1(lookOf(section).titleKey));
}

QString subtitle(SettingsSection section)
{
    return QVLocalized(QString::fromLatin1(lookOf(section).subtitleKey));
}

QString symbol(SettingsSection section)
{
    return QString::fromLatin1(lookOf(section).symbol);
}

bool canReset(SettingsSection section)
{
    return lookOf(section).canReset;
}

bool matches(SettingsSection section, const QString& searchText)
{
    const QString wanted = UnicodeText::caseFolded(UnicodeText::trimmed(searchText));
    if (wanted.isEmpty())
        return true;
    return UnicodeText::caseFolded(title(section)).contains(wanted)
        || UnicodeText::caseFolded(subtitle(section)).contains(wanted);
}

} // namespace qv::SettingsSections
