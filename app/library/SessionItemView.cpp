#include "SessionItemView.h"

#include "QVLocalized.h"
#include "QVTagBadge.h"
#include "SessionPinButton.h"
#include "SessionTextPrompt.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

namespace qv {

namespace {

// The card or row as one item of the list of guides whose name is every text it shows; its only
// child is the pin.
class SessionItemAccessibility : public QAccessibleWidget {
public:
    explicit SessionItemAccessibility(SessionItemView* view)
        : QAccessibleWidget(view, QAccessible::ListItem)
    {
    }

    SessionItemView* view() const { return static_cast<SessionItemView*>(widget()); }

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return view()->accessibleSummary();
        return QAccessibleWidget::text(kind);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        state.selected = view()->item().isSelected;
        state.focusable = true;
        state.focused = view()->showsCurrent();
        return state;
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override
    {
        return index == 0 ? QAccessible::queryAccessibleInterface(view()->pinButton()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return child && child->object() == view()->pinButton() ? 0 : -1;
    }

    QStringList actionNames() const override
    {
        return {pressAction(), QVLocalized(QStringLiteral("library.openEditor"))};
    }
    void doAction(const QString& action) override
    {
        if (action == pressAction())
            view()->accessibilitySelect();
        else if (action == QVLocalized(QStringLiteral("library.openEditor")))
            view()->accessibilityOpen();
    }
};

QAccessibleInterface* sessionItemAccessibility(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<SessionItemView*>(object))
        return new SessionItemAccessibility(view);
    return nullptr;
}

} // namespace

namespace SessionItemText {

QString stepCount(const SessionSummary& session)
{
    return QVLocalizedPlural(QStringLiteral("library.card.stepCount"), session.captureCount);
}

QString modeAndTarget(const SessionSummary& session)
{
    return displayName(session.mode) + QStringLiteral(" \u00B7 ") + displayName(session.target);
}

QString extraTags(const SessionSummary& session, int shown)
{
    const qsizetype extra = session.tags.size() - shown;
    return extra > 0 ? QStringLiteral("+") + QString::number(extra) : QString();
}

} // namespace SessionItemText

SessionItemView::SessionItemView(const SessionItemActions& actions, bool isCard, QWidget* parent)
    : QWidget(parent)
    , m_pin(new SessionPinButton(isCard ? SessionPinButton::Style::card : SessionPinButton::Style::row, this))
    , m_actions(actions)
{
    static const bool installed = [] {
        QAccessible::installFactory(sessionItemAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
    setMouseTracking(true);
    connect(m_pin, &QAbstractButton::clicked, this, [this] { call(m_actions.togglePin); });
}

void SessionItemView::setItem(SessionItem item)
{
    if (item == m_item && m_hasItem)
        return;
    m_hasItem = true;
    m_item = std::move(item);
    m_pin->setPinned(m_item.session.isPinned);
    m_pin->setEnabled(m_item.canChange);
    itemChanged();
}

void SessionItemView::setCurrent(bool current, bool showsFocusMark)
{
    if (m_isCurrent == current && m_showsFocusMark == showsFocusMark)
        return;
    m_isCurrent = current;
    m_showsFocusMark = showsFocusMark;
    itemChanged();
}

void SessionItemView::setThumbnail(std::optional<QImage> thumbnail)
{
    m_item.thumbnail = std::move(thumbnail);
    pictureChanged();
}

void SessionItemView::setSelected(bool selected)
{
    if (m_item.isSelected == selected)
        return;
    m_item.isSelected = selected;
    itemChanged();
}

void SessionItemView::updateTagBadges(int count, const std::function<void(QVTagBadge*)>& place)
{
    const QStringList shown = m_item.session.tags.mid(0, count);
    if (shown == m_shownTags)
        return;
    for (QVTagBadge* badge : m_badges)
        delete badge;
    m_badges.clear();
    for (const QString& tag : shown) {
        auto* badge = new QVTagBadge(tag);
        place(badge);
        m_badges.push_back(badge);
    }
    m_shownTags = shown;
}

void SessionItemView::call(const std::function<void(const SessionSummary&)>& action)
{
    if (action)
        action(m_item.session);
}

std::vector<SessionMenuEntry> SessionItemView::menuEntries() const
{
    return SessionMenu::entries(m_item.session, m_item.isInterrupted, m_item.knownTags, m_item.canChange);
}

void SessionItemView::perform(const SessionMenuEntry& entry)
{
    perform(entry, m_item.session);
}

void SessionItemView::perform(const SessionMenuEntry& entry, const SessionSummary& session)
{
    using Command = SessionMenuEntry::Command;
    auto run = [&session](const std::function<void(const SessionSummary&)>& action) {
        if (action)
            action(session);
    };
    switch (entry.command) {
    case Command::open:
        run(m_actions.open);
        break;
    case Command::togglePin:
        run(m_actions.togglePin);
        break;
    case Command::rename:
        prompt(true, session);
        break;
    case Command::duplicate:
        run(m_actions.duplicate);
        break;
    case Command::exportProject:
        run(m_actions.exportProject);
        break;
    case Command::addTag:
        prompt(false, session);
        break;
    case Command::applyTag:
        if (m_actions.addTag)
            m_actions.addTag(session, entry.tag);
        break;
    case Command::removeTag:
        if (m_actions.removeTag)
            m_actions.removeTag(session, entry.tag);
        break;
    case Command::keepDraft:
        run(m_actions.keepDraft);
        break;
    case Command::reveal:
        run(m_actions.reveal);
        break;
    case Command::remove:
        if (entry.isEnabled)
            run(m_actions.remove);
        break;
    case Command::separator:
    case Command::submenu:
        break;
    }
}

void SessionItemView::prompt(bool renaming, const SessionSummary& session)
{
    if (m_dialog)
        m_dialog->close();
    const SessionTextPrompt::Texts texts =
        renaming ? SessionTextPrompt::Texts{.title = QVLocalized(QStringLiteral("library.rename.title")),
                                            .placeholder = QVLocalized(QStringLiteral("library.rename.field")),
                                            .confirm = QVLocalized(QStringLiteral("library.rename.confirm"))}
                 : SessionTextPrompt::Texts{.title = QVLocalized(QStringLiteral("library.addTag.title")),
                                            .message = QVLocalized(QStringLiteral("library.addTag.hint")),
                                            .placeholder = QVLocalized(QStringLiteral("sidebar.tags")),
                                            .confirm = QVLocalized(QStringLiteral("library.addTag.confirm"))};
    // The dialog keeps its own copy of the session: the card may show another one by the time it
    // is confirmed.
    const auto& action = renaming ? m_actions.rename : m_actions.addTag;
    auto* dialog = new SessionTextPrompt(texts, renaming ? session.name : QString(),
                                         [action, session](const QString& text) {
                                             if (action)
                                                 action(session, text);
                                         },
                                         this);
    dialog->setObjectName(renaming ? QStringLiteral("library.renameDialog") : QStringLiteral("library.addTagDialog"));
    m_dialog = dialog;
    dialog->open();
}

QString SessionItemView::accessibleSummary() const
{
    const SessionSummary& session = m_item.session;
    QStringList parts{session.name, SessionItemText::modeAndTarget(session), SessionItemText::stepCount(session),
                      dateText()};
    if (m_item.isInterrupted)
        parts.append(QVLocalized(QStringLiteral("library.unfinished")));
    if (!session.tags.isEmpty())
        parts.append(session.tags.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral(", "));
}

void SessionItemView::accessibilitySelect()
{
    call(m_actions.select);
}

void SessionItemView::accessibilityOpen()
{
    call(m_actions.open);
}

void SessionItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        call(m_actions.select);
    QWidget::mousePressEvent(event);
}

void SessionItemView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click arrives as this event: it selects like any press, then opens.
    if (event->button() != Qt::LeftButton)
        return;
    call(m_actions.select);
    call(m_actions.open);
}

void SessionItemView::enterEvent(QEnterEvent* event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void SessionItemView::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void SessionItemView::setHovering(bool hovering)
{
    if (m_isHovering == hovering)
        return;
    m_isHovering = hovering;
    hoverChanged();
}

void SessionItemView::contextMenuEvent(QContextMenuEvent* event)
{
    makeMenu()->popup(event->globalPos());
}

QMenu* SessionItemView::makeMenu()
{
    // The menu acts on the session it was opened for, even if the card shows another one by the
    // time an entry is chosen (the library may be read again meanwhile).
    QMenu* menu = SessionMenu::build(
        menuEntries(), [this, session = m_item.session](const SessionMenuEntry& entry) { perform(entry, session); },
        this);
    menu->setObjectName(QStringLiteral("library.sessionMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

} // namespace qv
