#include "SettingsPresenter.h"

#include "AppSettings.h"

#include <QMetaMethod>

namespace qv {

SettingsPresenter::SettingsPresenter(AppSettings& settings, QObject* parent)
    : QObject(parent)
    , m_settings(settings)
{
    // Every signal the settings declare announces a change of one of them, so the status follows
    // all of them without a list that could miss a new setting.
    const QMetaObject& announcer = AppSettings::staticMetaObject;
    const QMetaMethod note = staticMetaObject.method(staticMetaObject.indexOfSlot("noteSettingsChange()"));
    for (int i = announcer.methodOffset(); i < announcer.methodCount(); ++i) {
        const QMetaMethod method = announcer.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            connect(&settings, method, this, note);
    }
}

void SettingsPresenter::select(SettingsSection section)
{
    if (section == m_selection)
        return;
    m_selection = section;
    Q_EMIT selectionChanged(section);
    setSaveState(SettingsSaveState::idle);
}

void SettingsPresenter::setSearchText(const QString& text)
{
    if (text == m_searchText)
        return;
    m_searchText = text;
    Q_EMIT searchTextChanged(text);
    if (text.isEmpty() || SettingsSections::matches(m_selection, text))
        return;
    for (const SettingsSection section : allCases<SettingsSection>()) {
        if (SettingsSections::matches(section, text)) {
            select(section);
            return;
        }
    }
}

std::vector<SettingsSection> SettingsPresenter::listedSections() const
{
    std::vector<SettingsSection> listed;
    for (const SettingsSection section : allCases<SettingsSection>()) {
        if (m_searchText.isEmpty() || SettingsSections::matches(section, m_searchText))
            listed.push_back(section);
    }
    return listed;
}

void SettingsPresenter::save()
{
    setSaveState(m_settings.save() ? SettingsSaveState::saved : SettingsSaveState::failed);
}

void SettingsPresenter::resetSelection()
{
    switch (m_selection) {
    case SettingsSection::capture:
        m_settings.resetCaptureDefaults();
        break;
    case SettingsSection::intelligence:
        m_settings.resetIntelligenceDefaults();
        break;
    case SettingsSection::storage:
        m_settings.resetStorageDefaults();
        break;
    case SettingsSection::branding:
        if (!m_settings.resetBrandingDefaults()) {
            // The logo file stayed: the branding is not what the defaults say, so nothing is saved.
            setSaveState(SettingsSaveState::failed);
            return;
        }
        break;
    case SettingsSection::general:
        m_settings.resetGeneralDefaults();
        break;
    case SettingsSection::privacy:
    case SettingsSection::integration:
        return;
    }
    setSaveState(m_settings.save() ? SettingsSaveState::reset : SettingsSaveState::failed);
}

void SettingsPresenter::noteSettingsChange()
{
    setSaveState(SettingsSaveState::changed);
}

void SettingsPresenter::setSaveState(SettingsSaveState state)
{
    if (state == m_saveState)
        return;
    m_saveState = state;
    Q_EMIT saveStateChanged(state);
}

} // namespace qv
