#pragma once

#include "SessionSummary.h"
#include "SessionMenu.h"

#include <QDialog>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>



namespace qv {

class QVTagBadge;
class SessionPinButton;

// What a card or row shows of one session, as its host hands it over.
struct SessionItem {
    SessionSummary session{};
    std::optional<QImage> thumbnail{};
    bool isSelected = false;
    bool isNewest = false; // cards only: colours the step-count chip
    bool isInterrupted = false;
    // False while an editor or the capture holds the session: what the library wrote would be
    // overwritten by their next save, so it changes nothing of it.
    bool canChange = true;
    QStringList knownTags{}; // offered in the "apply tag" submenu

    bool operator==(const SessionItem&) const = default;
};

// What a card or row reports; the host decides what each does. Texts come as typed.
struct SessionItemActions {
    std::function<void(const SessionSummary&)> select{};
    std::function<void(const SessionSummary&)> open{};
    std::function<void(const SessionSummary&)> exportProject{};
    std::function<void(const SessionSummary&)> reveal{};
    std::function<void(const SessionSummary&)> remove{};
    std::function<void(const SessionSummary&)> duplicate{};
    std::function<void(const SessionSummary&, const QString&)> rename{};
    std::function<void(const SessionSummary&, const QString&)> addTag{};
    std::function<void(const SessionSummary&, const QString&)> removeTag{};
    std::function<void(const SessionSummary&)> keepDraft{};
    std::function<void(const SessionSummary&)> togglePin{};
};

// What cards and list rows share: a press selects the session once, a double click opens it, the
// pin button only pins, the context menu offers the session's commands with the rename and add-tag
// dialogs, and to screen readers the whole is one item of the list of guides that names the
// session (its pin a button of its own), whose default action selects and whose second action
// opens. The keyboard reaches it through the list (SessionCollectionView), which makes it current.
class SessionItemView : public QWidget {
    Q_OBJECT

public:
    SessionItemView(const SessionItemActions& actions, bool isCard, QWidget* parent = nullptr);

    const SessionItem& item() const { return m_item; }
    // An item equal to the one shown changes nothing: a view kept across a search is not laid out
    // and painted again.
    void setItem(SessionItem item);
    void setThumbnail(std::optional<QImage> thumbnail);
    void setSelected(bool selected);
    bool isHovering() const { return m_isHovering; }
    // The keyboard's current session of the list, and whether it shows the focus mark.
    void setCurrent(bool current, bool showsFocusMark);
    bool showsCurrent() const { return m_isCurrent; }
    bool showsFocusMark() const { return m_showsFocusMark; }
    SessionPinButton* pinButton() const { return m_pin; }
    const std::vector<QVTagBadge*>& tagBadges() const { return m_badges; }

    // The context menu's entries and what choosing one does.
    std::vector<SessionMenuEntry> menuEntries() const;
    void perform(const SessionMenuEntry& entry);
    void perform(const SessionMenuEntry& entry, const SessionSummary& session);
    // The context menu, not yet open; it deletes itself once closed.
    QMenu* makeMenu();
    // The dialog opened by the rename or add-tag entry while it is up.
    QDialog* openDialog() const { return m_dialog; }

    // The date the view shows.
    virtual QString dateText() const = 0;
    // The texts a screen reader reads for the session: name, mode and target, steps, date, whether
    // it is unfinished, tags.
    QString accessibleSummary() const;
    // A screen reader's default action and its "open in editor" action.
    void accessibilitySelect();
    void accessibilityOpen();

protected:
    // The item changed as a whole, or only its selection.
    virtual void itemChanged() = 0;
    // Only the picture changed: it arrives while the list scrolls, so nothing else is laid out again.
    virtual void pictureChanged() = 0;
    virtual void hoverChanged() {}

    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    // Makes the badges of the session's first `count` tags again when those tags changed; `place`
    // puts each new badge where the view shows it.
    void updateTagBadges(int count, const std::function<void(QVTagBadge*)>& place);

    SessionItem m_item;
    SessionPinButton* m_pin = nullptr;

private:
    void call(const std::function<void(const SessionSummary&)>& action);
    void setHovering(bool hovering);
    void prompt(bool renaming, const SessionSummary& session);

    const SessionItemActions& m_actions;
    bool m_hasItem = false; // a new view shows its first item even when it equals the empty one
    std::vector<QVTagBadge*> m_badges;
    QStringList m_shownTags;
    bool m_isHovering = false;
    bool m_isCurrent = false;
    bool m_showsFocusMark = false;
    QPointer<QDialog> m_dialog;
};

// The texts cards and rows share.
namespace SessionItemText {
// "library.card.stepCount" with the number of captured steps.
QString stepCount(const SessionSummary& session);
// The capture mode and target: "Step by step · Active window".
QString modeAndTarget(const SessionSummary& session);
// "+" and the number of tags beyond the first `shown`, or empty.
QString extraTags(const SessionSummary& session, int shown);
} // namespace SessionItemText

} // namespace qv
