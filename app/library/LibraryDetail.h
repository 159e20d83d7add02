#pragma once

#include "LibraryPresenter.h"
#include "SessionItemView.h"

#include <QScrollArea>

#include <optional>

class QAbstractButton;
class QVBoxLayout;

namespace qv {

class QVEmptyState;
class QVLabel;
class QVNotice;
class QVSegmentedControl;
class SessionCollectionView;

// The detail column of the library: the selected item's title with the count line and the grid
// or list switch, a notice for a missing permission and one for interrupted drafts, then either an
// empty state or the sessions, in a scroll area on the card colour.
class LibraryDetail : public QScrollArea {
    Q_OBJECT

public:
    explicit LibraryDetail(LibraryPresenter& presenter, QWidget* parent = nullptr);

    QVLabel* titleLabel() const { return m_title; }
    QVLabel* subtitleLabel() const { return m_subtitle; }
    QVNotice* permissionNotice() const { return m_permissionNotice; }
    QVNotice* draftNotice() const { return m_draftNotice; }
    QVNotice* fileWorkNotice() const { return m_fileWorkNotice; }
    QVEmptyState* emptyState() const { return m_emptyState; }
    SessionCollectionView* sessions() const { return m_sessions; }
    QAbstractButton* viewModeButton(LibraryViewMode mode) const;

private:
    void refresh();
    void refreshNotices();
    void refreshContent();
    SessionItem itemFor(const SessionSummary& session) const;
    QWidget* makeViewModePicker();
    // Takes a notice or empty state off the column.
    template <class Widget>
    void retire(Widget*& widget);

    LibraryPresenter& m_presenter;
    SessionItemActions m_actions;
    QVBoxLayout* m_column;
    QVLabel* m_title;
    QVLabel* m_subtitle;
    QVSegmentedControl* m_viewModes = nullptr;
    QVNotice* m_permissionNotice = nullptr;
    std::optional<LibraryNotice> m_shownPermissionNotice;
    QVNotice* m_draftNotice = nullptr;
    std::optional<LibraryNotice> m_shownDraftNotice;
    QVNotice* m_fileWorkNotice = nullptr;
    std::optional<LibraryNotice> m_shownFileWorkNotice;
    QVEmptyState* m_emptyState = nullptr;
    std::optional<LibraryEmptyState> m_shownEmptyState;
    SessionCollectionView* m_sessions;
    // The library's tags, read once per change of what is shown rather than once per card.
    QStringList m_knownTags;
};

} // namespace qv
