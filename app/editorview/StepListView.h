#pragma once

#include <QListView>
#include <QPersistentModelIndex>
#include <QSet>
#include <QTimer>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

class QMenu;

namespace qv {

class EditorModel;
class StepListModel;

// The list of the editor's steps (StepListModel), drawn by StepRowDelegate. Its selection is the
// model's step selection, in both directions, with the platform's modifier clicks for several rows.
// Rows of steps not skipped are dragged to a new place among themselves (the skipped steps keep
// their places in the guide); a right click, the menu key or Shift+F10 opens the step's menu
// (StepMenu); a click on the skipped group's row expands or collapses it. It tells the model which
// steps' rows are on screen, so that only their thumbnails are composed.
class StepListView final : public QListView {
    Q_OBJECT
public:
    StepListView(EditorModel& model, StepListModel& rows, std::function<void(std::optional<double>)> onPlayRecording,
                 QWidget* parent = nullptr);

    // The ids whose rows are on screen, as last told to the model.
    const QSet<QUuid>& rowsOnScreen() const { return m_onScreen; }
    // While a drag of rows is under way: the place, counted among the steps not skipped before the
    // move, in front of which they would go.
    std::optional<std::size_t> dropDestination() const { return m_reorder ? m_reorder->destination : std::nullopt; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    struct Reorder {
        std::vector<std::size_t> offsets; // among the steps not skipped
        std::optional<std::size_t> destination;
        QPoint lastPosition;
    };

    // The menu of the row at `position` (in the viewport), where the pointer asked for it.
    void showMenu(const QPoint& position);
    // The current row's menu, at the row, with its first item chosen: the keyboard's.
    void showCurrentMenu();
    // The context menu of a row's step, not yet open; none for a row without a step.
    QMenu* makeMenu(const QModelIndex& index);
    void toggleGroup();
    void selectionFromList();
    void selectionFromModel();
    void applyModelSelection(bool reveal);
    void rowsRearranged();
    void scheduleOnScreenCheck();
    void checkRowsOnScreen();
    std::size_t destinationAt(const QPoint& position) const;
    void finishReorder(bool drop);
    void autoScroll();

    EditorModel& m_model;
    StepListModel& m_rows;
    std::function<void(std::optional<double>)> m_onPlayRecording;
    bool m_syncingSelection = false;
    std::optional<int> m_pressedRow;
    std::optional<Reorder> m_reorder;
    QTimer m_autoScroll;
    QSet<QUuid> m_onScreen;
    bool m_onScreenCheckPending = false;
    // The current row while the list has not the focus, which then has none: screen readers hear
    // a current row as focused.
    QPersistentModelIndex m_currentWhileAway;
};

} // namespace qv
