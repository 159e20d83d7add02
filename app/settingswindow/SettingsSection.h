#pragma once

#include "EnumText.h"

#include <QString>

#include <array>

namespace qv {

// The sections of the settings window, in the order of its sidebar and of its search.
enum class SettingsSection { capture, intelligence, privacy, storage, branding, integration, general };

template <>
struct EnumText<SettingsSection> {
    static constexpr std::array cases{std::pair{SettingsSection::capture, "capture"},
                                      std::pair{SettingsSection::intelligence, "intelligence"},
                                      std::pair{SettingsSection::privacy, "privacy"},
                                      std::pair{SettingsSection::storage, "storage"},
                                      std::pair{SettingsSection::branding, "branding"},
                                      std::pair{SettingsSection::integration, "integration"},
                                      std::pair{SettingsSection::general, "general"}};
};

namespace SettingsSections {

QString title(SettingsSection section);    // "settings.tab." + raw value
QString subtitle(SettingsSection section); // "settings.section." + raw value + ".subtitle"
QString symbol(SettingsSection section);   // the sidebar row's symbol
// Whether the section's settings have a reset (privacy and integration have none).
bool canReset(SettingsSection section);

// Whether a search text finds the section: the text trimmed of white space (an empty result finds
// every section), looked for in the section's title in the user's language, else in its subtitle,
// letter case ignored as Unicode folds it.
bool matches(SettingsSection section, const QString& searchText);

} // namespace SettingsSections

} // namespace qv
