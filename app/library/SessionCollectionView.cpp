#include "SessionCollectionView.h"

#include "QVColor.h"
#include "QVContextMenuKey.h"
#include "QVFocusMark.h"
#include "QVLocalized.h"
#include "SessionCard.h"
#include "SessionListRow.h"

#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace qv {

namespace {

constexpr int minimumColumn = 208;
constexpr int maximumColumn = 300;
constexpr int gridSpacing = 16;
// A row and the divider under it.
constexpr int rowStride = SessionListRow::height + 1;
// Cards or rows made beyond each edge of the visible part, so that a short scroll finds them ready.
constexpr int overscan = 1;
// Room kept between a session scrolled into view and the edge of the visible part.
constexpr int scrollMargin = 12;

// The guides as a list whose keyboard focus is the current card or row.
class SessionCollectionAccessibility : public QAccessibleWidget {
public:
    explicit SessionCollectionAccessibility(SessionCollectionView* view)
        : QAccessibleWidget(view, QAccessible::List)
    {
    }

    QAccessibleInterface* focusChild() const override
    {
        auto* view = static_cast<SessionCollectionView*>(widget());
        if (!view->hasFocus())
            return nullptr;
        for (SessionItemView* item : view->visibleItems()) {
            if (item->showsCurrent())
                return QAccessible::queryAccessibleInterface(item);
        }
        return nullptr;
    }
};

QAccessibleInterface* sessionCollectionAccessibility(const QString&, QObject* object)
{
    if (auto* view = qobject_cast<SessionCollectionView*>(object))
        return new SessionCollectionAccessibility(view);
    return nullptr;
}

} // namespace

SessionCollectionView::SessionCollectionView(const SessionItemActions& actions, ItemMaker makeItem, QWidget* parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_makeItem(std::move(makeItem))
{
    static const bool installed = [] {
        QAccessible::installFactory(sessionCollectionAccessibility);
        return true;
    }();
    Q_UNUSED(installed);
    setObjectName(QStringLiteral("library.sessions"));
    setAccessibleName(QVLocalized(QStringLiteral("library.guides")));
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

int SessionCollectionView::columns(int width)
{
    return std::max(1, (width + gridSpacing) / (minimumColumn + gridSpacing));
}

int SessionCollectionView::heightForWidth(int width) const
{
    const int count = int(m_sessions.size());
    if (count == 0)
        return 0;
    if (m_mode == LibraryViewMode::list)
        return count * rowStride;
    const int rows = (count + columns(width) - 1) / columns(width);
    return rows * SessionCard::height + (rows - 1) * gridSpacing;
}

QSize SessionCollectionView::sizeHint() const
{
    const int width = std::max(this->width(), minimumColumn);
    return QSize(width, heightForWidth(width));
}

QRect SessionCollectionView::itemRect(std::size_t index) const
{
    const int i = int(index);
    if (m_mode == LibraryViewMode::list)
        return QRect(0, i * rowStride, width(), SessionListRow::height);
    const int perRow = columns(width());
    const int columnWidth =
        std::min(maximumColumn, (width() - gridSpacing * (perRow - 1)) / perRow);
    const int row = i / perRow;
    const int column = i % perRow;
    return QRect(column * (columnWidth + gridSpacing), row * (SessionCard::height + gridSpacing), columnWidth,
                 SessionCard::height);
}

void SessionCollectionView::setSessions(std::vector<const SessionSummary*> sessions, LibraryViewMode mode)
{
    // The views paint themselves when their sessions change; only the list's dividers are this
    // view's own, and they change with the presentation or the number of rows.
    const bool dividersChange = mode != m_mode || sessions.size() != m_sessions.size();
    if (mode != m_mode) {
        // The other presentation's views are of the other kind: none can be reused.
        for (const auto& [index, view] : m_shown)
            delete view;
        for (SessionItemView* view : m_spare)
            delete view;
        m_shown.clear();
        m_spare.clear();
        m_mode = mode;
    }
    m_sessions = std::move(sessions);
    // Each view keeps its place and is handed that place's session, which may have changed; one
    // that shows the same as before (most of them while a search narrows the list) stays as it is.
    std::erase_if(m_shown, [this](const auto& shown) {
        if (shown.first < m_sessions.size())
            return false;
        m_spare.push_back(shown.second);
        return true;
    });
    for (const auto& [index, view] : m_shown)
        view->setItem(m_makeItem(*m_sessions[index]));
    updateGeometry();
    layoutVisible();
    if (dividersChange)
        update();
}

void SessionCollectionView::refreshThumbnail(const QUuid& sessionID)
{
    for (const auto& [index, view] : m_shown) {
        if (view->item().session.id == sessionID)
            view->setThumbnail(m_makeItem(*m_sessions[index]).thumbnail);
    }
}

void SessionCollectionView::setSelectedSession(const std::optional<QUuid>& sessionID)
{
    m_selectedID = sessionID;
    for (const auto& [index, view] : m_shown)
        view->setSelected(m_sessions[index]->id == sessionID);
    refreshFocusMark();
}

std::optional<std::size_t> SessionCollectionView::currentIndex() const
{
    if (!m_selectedID)
        return std::nullopt;
    for (std::size_t index = 0; index < m_sessions.size(); ++index) {
        if (m_sessions[index]->id == *m_selectedID)
            return index;
    }
    return std::nullopt;
}

SessionItemView* SessionCollectionView::viewAt(std::size_t index) const
{
    for (const auto& [shownIndex, view] : m_shown) {
        if (shownIndex == index)
            return view;
    }
    return nullptr;
}

void SessionCollectionView::moveTo(std::size_t index)
{
    if (index >= m_sessions.size())
        return;
    // The view is handed its session before the host is told, which may read the library again.
    const SessionSummary& session = *m_sessions[index];
    scrollIntoView(index);
    if (m_actions.select)
        m_actions.select(session);
}

void SessionCollectionView::scrollIntoView(std::size_t index)
{
    auto* area = qobject_cast<QScrollArea*>(m_scrollArea.data());
    if (area && area->widget()) {
        const QRect shown = itemRect(index).translated(mapTo(area->widget(), QPoint(0, 0)));
        area->ensureVisible(shown.center().x(), shown.center().y(), shown.width() / 2 + scrollMargin,
                            shown.height() / 2 + scrollMargin);
    }
    layoutVisible();
}

void SessionCollectionView::refreshFocusMark()
{
    const std::optional<std::size_t> current = hasFocus() ? currentIndex() : std::nullopt;
    const bool marked = QVFocusMark::isShown(*this);
    SessionItemView* focused = nullptr;
    for (const auto& [index, view] : m_shown) {
        const bool isCurrent = current && index == *current;
        view->setCurrent(isCurrent, isCurrent && marked);
        if (isCurrent)
            focused = view;
    }
    // Screen readers hear of the current session when it changes, not at every scroll.
    const std::optional<QUuid> focusedID = focused ? std::optional(focused->item().session.id) : std::nullopt;
    if (focused == m_announced && focusedID == m_announcedID)
        return;
    m_announced = focused;
    m_announcedID = focusedID;
    if (focused && QAccessible::isActive()) {
        QAccessibleEvent event(focused, QAccessible::Focus);
        QAccessible::updateAccessibility(&event);
    }
}

void SessionCollectionView::keyPressEvent(QKeyEvent* event)
{
    if (QVContextMenuKey::isPressed(*event) && currentIndex()) {
        showCurrentMenu();
        return;
    }
    const std::size_t count = m_sessions.size();
    if (count == 0 || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    const std::optional<std::size_t> current = currentIndex();
    const std::size_t last = count - 1;
    const std::size_t perRow = m_mode == LibraryViewMode::grid ? std::size_t(columns(width())) : 1;
    const std::size_t stride = m_mode == LibraryViewMode::grid ? std::size_t(SessionCard::height + gridSpacing)
                                                                : std::size_t(rowStride);
    const std::size_t page =
        perRow * std::max<std::size_t>(1, (m_scrollArea ? std::size_t(m_scrollArea->viewport()->height()) : stride) / stride);
    const bool grid = m_mode == LibraryViewMode::grid;
    std::optional<std::size_t> target;
    switch (event->key()) {
    case Qt::Key_Left:
        if (!grid)
            return QWidget::keyPressEvent(event);
        target = !current ? 0 : *current % perRow == 0 ? *current : *current - 1;
        break;
    case Qt::Key_Right:
        if (!grid)
            return QWidget::keyPressEvent(event);
        target = !current ? 0 : (*current % perRow == perRow - 1 || *current == last) ? *current : *current + 1;
        break;
    case Qt::Key_Up:
        target = !current ? 0 : *current < perRow ? *current : *current - perRow;
        break;
    case Qt::Key_Down:
        // From the row above a shorter last row, Down goes to its last session.
        target = !current ? 0 : *current / perRow == last / perRow ? *current : std::min(*current + perRow, last);
        break;
    case Qt::Key_Home:
        target = 0;
        break;
    case Qt::Key_End:
        target = last;
        break;
    case Qt::Key_PageUp:
        target = !current ? 0 : *current < page ? *current % perRow : *current - page;
        break;
    case Qt::Key_PageDown:
        target = !current ? 0 : std::min(*current + page, last);
        break;
    case Qt::Key_Space:
        target = current.value_or(0);
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!current)
            return QWidget::keyPressEvent(event);
        if (!event->isAutoRepeat() && m_actions.open)
            m_actions.open(*m_sessions[*current]);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    moveTo(*target);
}

QVariant SessionCollectionView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle) {
        if (const std::optional<std::size_t> current = currentIndex())
            return itemRect(*current);
    }
    return QWidget::inputMethodQuery(query);
}

void SessionCollectionView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Arriving from the keyboard with nothing selected here selects the first session, so that the
    // mark shows where the keys act; a click selects what it hits by itself.
    if (event->reason() != Qt::MouseFocusReason && !currentIndex() && !m_sessions.empty())
        moveTo(0);
    else if (const std::optional<std::size_t> current = currentIndex())
        scrollIntoView(*current);
    refreshFocusMark();
}

void SessionCollectionView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    refreshFocusMark();
}

void SessionCollectionView::contextMenuEvent(QContextMenuEvent* event)
{
    // The cards and rows answer the pointer's menu themselves; this is the keyboard's.
    if (event->reason() != QContextMenuEvent::Keyboard || !currentIndex()) {
        event->ignore();
        return;
    }
    showCurrentMenu();
}

void SessionCollectionView::showCurrentMenu()
{
    const std::optional<std::size_t> current = currentIndex();
    if (!current)
        return;
    scrollIntoView(*current);
    // At the card or row, with its first entry chosen.
    if (SessionItemView* view = viewAt(*current))
        QVContextMenuKey::popup(*view->makeMenu(), view->mapToGlobal(QPoint(24, 24)));
}

std::vector<SessionItemView*> SessionCollectionView::visibleItems() const
{
    std::vector<std::pair<std::size_t, SessionItemView*>> ordered = m_shown;
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<SessionItemView*> views;
    for (const auto& [index, view] : ordered)
        views.push_back(view);
    return views;
}

void SessionCollectionView::attachToScrollArea()
{
    QAbstractScrollArea* area = nullptr;
    for (QWidget* ancestor = parentWidget(); ancestor && !area; ancestor = ancestor->parentWidget())
        area = qobject_cast<QAbstractScrollArea*>(ancestor);
    if (area == m_scrollArea)
        return;
    if (m_scrollArea)
        m_scrollArea->viewport()->removeEventFilter(this);
    m_scrollArea = area;
    if (area) {
        connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &SessionCollectionView::layoutVisible,
                Qt::UniqueConnection);
        area->viewport()->installEventFilter(this);
    }
}

QRect SessionCollectionView::visiblePart() const
{
    if (!m_scrollArea)
        return visibleRegion().boundingRect();
    const QWidget* viewport = m_scrollArea->viewport();
    const QRect shown(mapFrom(viewport, QPoint(0, 0)), viewport->size());
    return shown.intersected(rect());
}

SessionItemView* SessionCollectionView::takeView()
{
    if (!m_spare.empty()) {
        SessionItemView* view = m_spare.back();
        m_spare.pop_back();
        return view;
    }
    SessionItemView* view = m_mode == LibraryViewMode::grid ? static_cast<SessionItemView*>(new SessionCard(m_actions, this))
                                                            : static_cast<SessionItemView*>(new SessionListRow(m_actions, this));
    return view;
}

void SessionCollectionView::layoutVisible()
{
    // Nothing is made for a view that is not on screen; showing it lays it out.
    const QRect part = isVisible() ? visiblePart() : QRect();
    std::size_t first = 0;
    std::size_t last = 0; // one past
    if (!m_sessions.empty() && !part.isEmpty()) {
        if (m_mode == LibraryViewMode::list) {
            first = std::size_t(std::max(0, part.top() / rowStride - overscan));
            last = std::size_t(std::max(0, part.bottom() / rowStride + 1 + overscan));
        } else {
            const int stride = SessionCard::height + gridSpacing;
            const int perRow = columns(width());
            first = std::size_t(std::max(0, part.top() / stride - overscan) * perRow);
            last = std::size_t((part.bottom() / stride + 1 + overscan) * perRow);
        }
        last = std::min(last, m_sessions.size());
        first = std::min(first, last);
    }

    // Views that left the range become spare; the others keep their sessions.
    std::vector<std::pair<std::size_t, SessionItemView*>> kept;
    for (const auto& shown : m_shown) {
        if (shown.first >= first && shown.first < last)
            kept.push_back(shown);
        else
            m_spare.push_back(shown.second);
    }
    m_shown = std::move(kept);
    for (std::size_t index = first; index < last; ++index) {
        const auto existing = std::find_if(m_shown.begin(), m_shown.end(),
                                           [index](const auto& shown) { return shown.first == index; });
        SessionItemView* view = nullptr;
        if (existing != m_shown.end()) {
            view = existing->second;
        } else {
            view = takeView();
            view->setItem(m_makeItem(*m_sessions[index]));
            m_shown.emplace_back(index, view);
        }
        view->setGeometry(itemRect(index));
        view->show();
    }
    for (SessionItemView* view : m_spare)
        view->hide();
    refreshFocusMark();
}

void SessionCollectionView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutVisible();
}

void SessionCollectionView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    attachToScrollArea();
    layoutVisible();
}

bool SessionCollectionView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_scrollArea && watched == m_scrollArea->viewport() && event->type() == QEvent::Resize)
        layoutVisible();
    return QWidget::eventFilter(watched, event);
}

void SessionCollectionView::paintEvent(QPaintEvent* event)
{
    if (m_mode != LibraryViewMode::list)
        return;
    // The divider under each row.
    QPainter painter(this);
    const QColor divider = QVColor::border.resolve(this);
    const QRect dirty = event->rect();
    const int first = std::max(0, dirty.top() / rowStride);
    const int last = std::min(int(m_sessions.size()), dirty.bottom() / rowStride + 1);
    for (int row = first; row < last; ++row)
        painter.fillRect(QRectF(0, row * rowStride + SessionListRow::height, width(), 0.5), divider);
}

} // namespace qv
