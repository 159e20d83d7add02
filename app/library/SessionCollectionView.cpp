#include "SessionCollectionView.h"

#include "QVColor.h"
#include "SessionCard.h"
#include "SessionListRow.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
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

} // namespace

SessionCollectionView::SessionCollectionView(const SessionItemActions& actions, ItemMaker makeItem, QWidget* parent)
    : QWidget(parent)
    , m_actions(actions)
    , m_makeItem(std::move(makeItem))
{
    setObjectName(QStringLiteral("library.sessions"));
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

void SessionCollectionView::setSessions(std::vector<const CaptureSession*> sessions, LibraryViewMode mode)
{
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
    // Views are handed their sessions afresh below, since the sessions themselves may have changed.
    for (const auto& [index, view] : m_shown)
        m_spare.push_back(view);
    m_shown.clear();
    updateGeometry();
    layoutVisible();
    update();
}

void SessionCollectionView::refreshThumbnail(const QUuid& sessionID)
{
    for (const auto& [index, view] : m_shown) {
        if (view->item().session.id == sessionID)
            view->setThumbnail(m_makeItem(*m_sessions[index]).thumbnail);
    }
}

void SessionCollectionView::refreshSelection()
{
    for (const auto& [index, view] : m_shown)
        view->setSelected(m_makeItem(*m_sessions[index]).isSelected);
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
