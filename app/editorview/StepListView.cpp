#include "StepListView.h"

#include "CaptureStep.h"
#include "QVColor.h"
#include "QVAccessibleItemNames.h"
#include "QVContextMenuKey.h"
#include "QVLocalized.h"
#include "StepListModel.h"
#include "StepMenu.h"
#include "StepRowDelegate.h"
#include "editor/EditorModel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace qv {

namespace {

// How close to the list's top or bottom edge a dragged row makes the list scroll, and how far.
constexpr int dragScrollMargin = 24;
constexpr int autoScrollStep = 12;

} // namespace

StepListView::StepListView(EditorModel& model, StepListModel& rows,
                           std::function<void(std::optional<double>)> onPlayRecording, QWidget* parent)
    : QListView(parent)
    , m_model(model)
    , m_rows(rows)
    , m_onPlayRecording(std::move(onPlayRecording))
{
    setObjectName(QStringLiteral("editor.stepList"));
    setAccessibleName(QVLocalized("editor.steps"));
    setModel(&m_rows);
    setItemDelegate(new StepRowDelegate(m_rows, this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Dragging is the list's own (see startDrag): rows move among themselves, nothing leaves it.
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::MoveAction);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    setFrameShape(QFrame::NoFrame);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    m_autoScroll.setInterval(30);
    connect(&m_autoScroll, &QTimer::timeout, this, &StepListView::autoScroll);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &StepListView::selectionFromList);
    connect(&m_model, &EditorModel::selectedStepIDsChanged, this, &StepListView::selectionFromModel);
    // While the rows change places, the list's selection by place is not the author's.
    connect(&m_rows, &StepListModel::rowsAboutToBeRearranged, this, [this] { m_syncingSelection = true; });
    connect(&m_rows, &StepListModel::rowsRearranged, this, &StepListView::rowsRearranged);
    new QVAccessibleItemNames(*this);
    connect(&m_rows, &StepListModel::contentChanged, this, [this] {
        // Titles may now take another number of lines.
        scheduleDelayedItemsLayout();
        scheduleOnScreenCheck();
    });
    selectionFromModel();
}

void StepListView::selectionFromList()
{
    if (m_syncingSelection)
        return;
    QSet<QUuid> ids;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (const auto id = m_rows.stepID(index.row()))
            ids.insert(*id);
    }
    m_syncingSelection = true;
    m_model.setSelectedStepIDs(ids);
    m_syncingSelection = false;
}

void StepListView::selectionFromModel()
{
    if (!m_syncingSelection)
        applyModelSelection(true);
}

void StepListView::applyModelSelection(bool reveal)
{
    m_syncingSelection = true;
    QItemSelection selection;
    std::optional<int> first;
    for (const QUuid& id : m_model.orderedSelection()) {
        if (const auto row = m_rows.rowOf(id)) {
            selection.select(m_rows.index(*row), m_rows.index(*row));
            if (!first)
                first = *row;
        }
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    if (first) {
        if (hasFocus())
            selectionModel()->setCurrentIndex(m_rows.index(*first), QItemSelectionModel::NoUpdate);
        else
            m_currentWhileAway = m_rows.index(*first);
        // A step chosen elsewhere (the timeline, the player) is brought into view.
        if (reveal)
            scrollTo(m_rows.index(*first), QAbstractItemView::EnsureVisible);
    }
    m_syncingSelection = false;
}

void StepListView::rowsRearranged()
{
    m_syncingSelection = false;
    finishReorder(false);
    applyModelSelection(false);
    scheduleOnScreenCheck();
}

void StepListView::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedRow = index.isValid() ? std::optional<int>(index.row()) : std::nullopt;
    if (index.isValid() && m_rows.rowKind(index.row()) == StepListModel::RowKind::skippedGroup) {
        if (event->button() == Qt::LeftButton) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
            toggleGroup();
        }
        event->accept();
        return;
    }
    // A right click on an unselected row shows that row's menu without changing the selection.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void StepListView::startDrag(Qt::DropActions)
{
    // Called by the list once a press on a draggable row has moved far enough.
    if (!m_pressedRow || m_rows.rowKind(*m_pressedRow) != StepListModel::RowKind::visibleStep)
        return;
    std::vector<std::size_t> offsets;
    bool pressedIsSelected = false;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        if (m_rows.rowKind(index.row()) != StepListModel::RowKind::visibleStep)
            continue;
        offsets.push_back(std::size_t(index.row()));
        pressedIsSelected = pressedIsSelected || index.row() == *m_pressedRow;
    }
    if (!pressedIsSelected)
        offsets = {std::size_t(*m_pressedRow)};
    std::sort(offsets.begin(), offsets.end());
    const QPoint position = viewport()->mapFromGlobal(QCursor::pos());
    m_reorder = Reorder{std::move(offsets), std::nullopt, position};
    viewport()->update();
}

std::size_t StepListView::destinationAt(const QPoint& position) const
{
    // Rows of steps not skipped come first, so their row numbers are their places among them.
    const std::size_t visibleCount = m_rows.visibleStepIDs().size();
    if (visibleCount == 0)
        return 0;
    const QModelIndex index = indexAt(QPoint(viewport()->width() / 2, position.y()));
    if (!index.isValid())
        return position.y() < visualRect(m_rows.index(0)).top() ? 0 : visibleCount;
    if (m_rows.rowKind(index.row()) != StepListModel::RowKind::visibleStep)
        return visibleCount;
    const QRect rect = visualRect(index);
    return std::size_t(index.row()) + (position.y() >= rect.center().y() ? 1 : 0);
}

void StepListView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_reorder) {
        QListView::mouseMoveEvent(event);
        return;
    }
    m_reorder->lastPosition = event->position().toPoint();
    m_reorder->destination = destinationAt(m_reorder->lastPosition);
    const int y = m_reorder->lastPosition.y();
    if (y < dragScrollMargin || y > viewport()->height() - dragScrollMargin)
        m_autoScroll.start();
    else
        m_autoScroll.stop();
    viewport()->update();
    event->accept();
}

void StepListView::autoScroll()
{
    if (!m_reorder) {
        m_autoScroll.stop();
        return;
    }
    QScrollBar* bar = verticalScrollBar();
    const int y = m_reorder->lastPosition.y();
    if (y < dragScrollMargin)
        bar->setValue(bar->value() - autoScrollStep);
    else if (y > viewport()->height() - dragScrollMargin)
        bar->setValue(bar->value() + autoScrollStep);
    else
        m_autoScroll.stop();
    m_reorder->destination = destinationAt(m_reorder->lastPosition);
    viewport()->update();
}

void StepListView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_reorder) {
        m_reorder->lastPosition = event->position().toPoint();
        m_reorder->destination = destinationAt(m_reorder->lastPosition);
        finishReorder(true);
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void StepListView::finishReorder(bool drop)
{
    m_autoScroll.stop();
    if (!m_reorder)
        return;
    const Reorder reorder = std::move(*m_reorder);
    m_reorder.reset();
    viewport()->update();
    if (drop && reorder.destination)
        m_model.moveVisible(reorder.offsets, *reorder.destination, m_rows.visibleStepIDs());
}

void StepListView::focusInEvent(QFocusEvent* event)
{
    if (!currentIndex().isValid() && m_currentWhileAway.isValid())
        selectionModel()->setCurrentIndex(m_currentWhileAway, QItemSelectionModel::NoUpdate);
    m_currentWhileAway = QPersistentModelIndex();
    QListView::focusInEvent(event);
}

void StepListView::focusOutEvent(QFocusEvent* event)
{
    // A menu of the list keeps its row current.
    if (event->reason() != Qt::PopupFocusReason && currentIndex().isValid()) {
        m_currentWhileAway = currentIndex();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    QListView::focusOutEvent(event);
}

void StepListView::keyPressEvent(QKeyEvent* event)
{
    if (m_reorder && event->key() == Qt::Key_Escape) {
        finishReorder(false);
        event->accept();
        return;
    }
    const QModelIndex current = currentIndex();
    if (QVContextMenuKey::isPressed(*event)) {
        showCurrentMenu();
        event->accept();
        return;
    }
    if (current.isValid() && m_rows.rowKind(current.row()) == StepListModel::RowKind::skippedGroup
        && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        toggleGroup();
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void StepListView::toggleGroup()
{
    m_rows.setShowsSkippedSteps(!m_rows.showsSkippedSteps());
}

void StepListView::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu key comes as a context-menu event at the pointer, before the key itself: it opens
    // the current row's menu as Shift+F10 does. The pointer's menu is the row's under it (the
    // position is the viewport's).
    if (event->reason() == QContextMenuEvent::Keyboard)
        showCurrentMenu();
    else
        showMenu(event->pos());
    event->accept();
}

void StepListView::showCurrentMenu()
{
    // The current row's menu, at the row, with its first item chosen.
    const QModelIndex current = currentIndex();
    if (QMenu* menu = makeMenu(current)) {
        scrollTo(current);
        const QRect row = visualRect(current);
        QVContextMenuKey::popup(*menu, viewport()->mapToGlobal(QPoint(row.left() + 24, row.center().y())));
    }
}

void StepListView::showMenu(const QPoint& position)
{
    if (QMenu* menu = makeMenu(indexAt(position)))
        menu->popup(viewport()->mapToGlobal(position));
}

QMenu* StepListView::makeMenu(const QModelIndex& index)
{
    const CaptureStep* step = index.isValid() ? m_rows.step(index.row()) : nullptr;
    if (!step)
        return nullptr;
    const CaptureStep shown = *step; // the menu acts on the step as it was when opened
    QMenu* menu = StepMenu::build(
        StepMenu::forStep(m_model, shown, bool(m_onPlayRecording)),
        [this, shown](StepMenuItem::Command command) { StepMenu::perform(command, m_model, shown, m_onPlayRecording); },
        this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

void StepListView::paintEvent(QPaintEvent* event)
{
    QListView::paintEvent(event);
    if (!m_reorder || !m_reorder->destination || m_rows.visibleStepIDs().empty())
        return;
    // The line where the dragged rows would go.
    const std::size_t destination = *m_reorder->destination;
    const std::size_t last = m_rows.visibleStepIDs().size() - 1;
    const QRect rect = visualRect(m_rows.index(int(std::min(destination, last))));
    const int y = destination > last ? rect.bottom() + 1 : rect.top();
    QPainter painter(viewport());
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QVColor::accent.resolve(this), 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(8, y), QPointF(viewport()->width() - 8, y));
}

void StepListView::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    scheduleOnScreenCheck();
}

void StepListView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    scheduleOnScreenCheck();
}

void StepListView::showEvent(QShowEvent* event)
{
    QListView::showEvent(event);
    scheduleOnScreenCheck();
}

void StepListView::hideEvent(QHideEvent* event)
{
    QListView::hideEvent(event);
    scheduleOnScreenCheck();
}

void StepListView::scheduleOnScreenCheck()
{
    // Scrolling and layout come in bursts: the rows on screen are worked out once they settle.
    if (m_onScreenCheckPending)
        return;
    m_onScreenCheckPending = true;
    QMetaObject::invokeMethod(this, &StepListView::checkRowsOnScreen, Qt::QueuedConnection);
}

void StepListView::checkRowsOnScreen()
{
    m_onScreenCheckPending = false;
    QSet<QUuid> onScreen;
    std::vector<QUuid> appeared;
    if (isVisible() && m_rows.rowCount() > 0) {
        const QRect area = viewport()->rect();
        QModelIndex index = indexAt(QPoint(area.width() / 2, area.top()));
        int row = index.isValid() ? index.row() : 0;
        for (; row < m_rows.rowCount(); ++row) {
            const QRect rect = visualRect(m_rows.index(row));
            if (rect.top() > area.bottom())
                break;
            if (!rect.intersects(area))
                continue;
            if (const auto id = m_rows.stepID(row)) {
                onScreen.insert(*id);
                if (!m_onScreen.contains(*id))
                    appeared.push_back(*id);
            }
        }
    }
    for (const QUuid& id : std::as_const(m_onScreen)) {
        if (!onScreen.contains(id))
            m_model.thumbnailRowDisappeared(id);
    }
    m_onScreen = std::move(onScreen);
    for (const QUuid& id : appeared)
        m_model.thumbnailRowAppeared(id);
}

} // namespace qv
