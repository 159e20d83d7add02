#pragma once

#include "SidebarItem.h"
#include "common/CaptureOptions.h"

#include <QObject>
#include <QString>

namespace qv {

class AppSettings;
class PreferenceStore;

// What the library window and its views share: the selected sidebar item, the search text, whether
// the capture sheet is up, grid or list, and the options the capture sheet edits. Every assignment
// announces itself. The presentation is kept across launches under the preference
// "library.viewMode"; everything else lives as long as the window.
class LibraryUIState : public QObject {
    Q_OBJECT

public:
    static constexpr const char* viewModeKey = "library.viewMode";

    // Starts with the action-driven item, no search, the sheet down, the stored presentation (the
    // list only when exactly "list" is stored) and capture options from the settings.
    explicit LibraryUIState(const AppSettings& settings, PreferenceStore& defaults, QObject* parent = nullptr);

    const SidebarItem& selection() const { return m_selection; }
    void setSelection(const SidebarItem& selection);
    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    bool isShowingSheet() const { return m_isShowingSheet; }
    void setShowingSheet(bool showing);
    LibraryViewMode viewMode() const { return m_viewMode; }
    // Also stores the presentation at once.
    void setViewMode(LibraryViewMode mode);
    const CaptureOptions& options() const { return m_options; }
    void setOptions(const CaptureOptions& options);

Q_SIGNALS:
    void selectionChanged();
    void searchTextChanged();
    void showingSheetChanged();
    void viewModeChanged();
    void optionsChanged();

private:
    PreferenceStore& m_defaults;
    SidebarItem m_selection = SidebarItem::actionDriven();
    QString m_searchText;
    bool m_isShowingSheet = false;
    LibraryViewMode m_viewMode;
    CaptureOptions m_options;
};

} // namespace qv
