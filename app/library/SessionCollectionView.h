#pragma once

#include "SessionItemView.h"
#include "SidebarItem.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractScrollArea;

namespace qv {

class SessionCard;
class SessionListRow;

// The sessions of the detail column as a grid of cards (columns 208 to 300 points wide, 16 points
// apart) or a list of rows with a divider under each. It is as tall as all of them, but only the
// cards or rows inside the visible part of the scroll area around it exist: they are made, reused
// and given their sessions as the user scrolls, so that a library of any size costs the same.
//
// It is one stop of the keyboard, a list to screen readers whose items are the cards or rows. The
// selected session is the current one: the arrow keys, Home, End, Page Up and Page Down select
// another and scroll it into view (entering with no session selected selects the first), Return
// opens it, Space selects it, and the menu key or Shift+F10 opens its menu. The current card or row
// shows the focus mark while the keyboard is here.
class SessionCollectionView : public QWidget {
    Q_OBJECT

public:
    // The item of a session: the host fills in its picture and flags.
    using ItemMaker = std::function<SessionItem(const SessionSummary&)>;

    SessionCollectionView(const SessionItemActions& actions, ItemMaker makeItem, QWidget* parent = nullptr);

    // Shows these sessions in this presentation. They point into the library's list, so the host
    // gives the new ones at every change of that list, before anything else can happen; each card
    // keeps its own copy of its session.
    void setSessions(std::vector<const SessionSummary*> sessions, LibraryViewMode mode);
    LibraryViewMode mode() const { return m_mode; }
    std::size_t count() const { return m_sessions.size(); }

    // Refreshes what the cards show: one session's picture, or the selection.
    void refreshThumbnail(const QUuid& sessionID);
    void setSelectedSession(const std::optional<QUuid>& sessionID);

    // The position of the selected session among the shown ones, when it is one of them.
    std::optional<std::size_t> currentIndex() const;

    // The cards or rows that exist now, in order of their sessions.
    std::vector<SessionItemView*> visibleItems() const;
    // The rectangle of the session at `index` within this view.
    QRect itemRect(std::size_t index) const;
    // Columns of the grid at a width.
    static int columns(int width);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Where the keyboard acts: the current card or row, which the scroll area keeps in view when
    // Tab arrives here, rather than the middle of a long list.
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void attachToScrollArea();
    // Makes, reuses and places the cards or rows of the visible part.
    void layoutVisible();
    QRect visiblePart() const;
    SessionItemView* takeView();
    SessionItemView* viewAt(std::size_t index) const;
    // Selects the session at `index` and scrolls it into view.
    void moveTo(std::size_t index);
    void scrollIntoView(std::size_t index);
    void showCurrentMenu();
    // Gives the current view its focus mark (and screen readers its focus), the others none.
    void refreshFocusMark();

    const SessionItemActions& m_actions;
    const ItemMaker m_makeItem;
    std::vector<const SessionSummary*> m_sessions;
    LibraryViewMode m_mode = LibraryViewMode::grid;
    QPointer<QAbstractScrollArea> m_scrollArea;
    // Index of the session each shown view holds.
    std::vector<std::pair<std::size_t, SessionItemView*>> m_shown;
    std::vector<SessionItemView*> m_spare;
    std::optional<QUuid> m_selectedID;
    // The view screen readers were last told has the focus.
    QPointer<SessionItemView> m_announced;
    std::optional<QUuid> m_announcedID;
};

} // namespace qv
