#include "SettingsSaveState.h"

#include "QVLocalized.h"
#include "SettingsColors.h"

namespace qv {

SettingsStatusLine statusLine(SettingsSaveState state)
{
    switch (state) {
    case SettingsSaveState::idle:
        return {std::nullopt, QVLocalized(QStringLiteral("settings.actions.autosave.hint")), QVColor::textMuted, true};
    case SettingsSaveState::changed:
        return {QStringLiteral("checkmark.circle"), QVLocalized(QStringLiteral("settings.actions.autosaved")),
                QVColor::textSecondary};
    case SettingsSaveState::saved:
        return {QStringLiteral("checkmark.circle.fill"), QVLocalized(QStringLiteral("settings.actions.saved")),
                SettingsColors::green};
    case SettingsSaveState::reset:
        return {QStringLiteral("arrow.counterclockwise.circle.fill"),
                QVLocalized(QStringLiteral("settings.actions.reset.done")), QVColor::textSecondary};
    case SettingsSaveState::failed:
        return {QStringLiteral("exclamationmark.triangle.fill"),
                QVLocalized(QStringLiteral("settings.actions.save.failed")), QVColor::accent};
    }
    return {};
}

} // namespace qv
