#pragma once

#include "SettingsSaveState.h"
#include "SettingsSection.h"

#include <QObject>
#include <QString>

#include <vector>

namespace qv {

class AppSettings;

// The state of the settings window without its widgets: the selected section, the sidebar's search
// and the status line. Any announced change of a setting, from the window or from elsewhere in the
// program, makes the status "changed"; choosing another section makes it "idle" again. Save asks the
// settings to confirm that everything is on disk; a confirmed reset puts the selected section's
// settings back to their defaults and then saves. Main thread only.
class SettingsPresenter : public QObject {
    Q_OBJECT

public:
    explicit SettingsPresenter(AppSettings& settings, QObject* parent = nullptr);

    AppSettings& settings() const { return m_settings; }

    SettingsSection selection() const { return m_selection; }
    void select(SettingsSection section);

    const QString& searchText() const { return m_searchText; }
    // A text the selected section does not match selects the first section that matches it, if any.
    void setSearchText(const QString& text);
    // The sidebar's rows: every section without a search, else those the search finds.
    std::vector<SettingsSection> listedSections() const;
    // The sidebar groups its full list with dividers; any search text, spaces included, drops them.
    bool showsGroupDividers() const { return m_searchText.isEmpty(); }

    SettingsSaveState saveState() const { return m_saveState; }
    bool canResetSelection() const { return SettingsSections::canReset(m_selection); }

    void save();
    // The confirmed reset of the selected section.
    void resetSelection();

Q_SIGNALS:
    void selectionChanged(SettingsSection section);
    void searchTextChanged(const QString& text);
    void saveStateChanged(SettingsSaveState state);

private Q_SLOTS:
    void noteSettingsChange();

private:
    void setSaveState(SettingsSaveState state);

    AppSettings& m_settings;
    SettingsSection m_selection = SettingsSection::general;
    QString m_searchText;
    SettingsSaveState m_saveState = SettingsSaveState::idle;
};

} // namespace qv
