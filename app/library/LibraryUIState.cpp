#include "LibraryUIState.h"

#include "AppSettings.h"
#include "PreferenceStore.h"

namespace qv {

LibraryUIState::LibraryUIState(const AppSettings& settings, PreferenceStore& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_viewMode(defaults.string(QString::fromLatin1(viewModeKey)) == QStringLiteral("list") ? LibraryViewMode::list
                                                                                              : LibraryViewMode::grid)
    , m_options(CaptureOptions::fromSettings(settings))
{
}

void LibraryUIState::setSelection(const SidebarItem& selection)
{
    m_selection = selection;
    Q_EMIT selectionChanged();
}

void LibraryUIState::setSearchText(const QString& text)
{
    m_searchText = text;
    Q_EMIT searchTextChanged();
}

void LibraryUIState::setShowingSheet(bool showing)
{
    m_isShowingSheet = showing;
    Q_EMIT showingSheetChanged();
}

void LibraryUIState::setViewMode(LibraryViewMode mode)
{
    m_viewMode = mode;
    m_defaults.set(QString::fromLatin1(viewModeKey), PreferenceValue(toString(mode)));
    Q_EMIT viewModeChanged();
}

void LibraryUIState::setOptions(const CaptureOptions& options)
{
    m_options = options;
    Q_EMIT optionsChanged();
}

} // namespace qv
