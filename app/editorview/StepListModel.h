#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QImage>
#include <QUuid>

#include <optional>
#include <vector>

namespace qv {

class EditorModel;
struct CaptureStep;

// The rows of the editor's step list over the editor model: one row per step that is not skipped,
// in guide order and numbered 1, 2, 3 ... over the captured ones; then, when some steps are
// skipped, the row of their group, followed by one row per skipped step while the group is
// expanded. Rows of steps not skipped can be dragged; the group's row cannot be selected.
// The rows are places in the list, never reset: when the steps change (an edit, a move, a skip, a
// deletion), each place shows what now stands there and places are added or removed at the end,
// so that a screen reader keeps the rows it knows and hears their new names.
class StepListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { StepIDRole = Qt::UserRole + 1 };
    enum class RowKind { visibleStep, skippedGroup, skippedStep };

    explicit StepListModel(EditorModel& model, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    RowKind rowKind(int row) const;
    // The step of a step row (none for the group's row); valid until the session next changes.
    const CaptureStep* step(int row) const;
    std::optional<QUuid> stepID(int row) const;
    std::optional<int> ordinal(int row) const;
    QImage thumbnail(int row) const;
    std::optional<int> rowOf(const QUuid& stepID) const;

    // The ids of the steps not skipped, in order: the rows a drag moves among.
    const std::vector<QUuid>& visibleStepIDs() const { return m_visibleIDs; }
    int skippedCount() const { return int(m_skippedIDs.size()); }

    bool showsSkippedSteps() const { return m_showsSkippedSteps; }
    void setShowsSkippedSteps(bool shows);

Q_SIGNALS:
    // The steps and the group, as listed, may have changed (a new count for the header).
    void contentChanged();
    // The rows are about to stand for other steps (or the group) than before, and then do: the
    // selection and a drag under way, held by place, follow the steps again.
    void rowsAboutToBeRearranged();
    void rowsRearranged();

private:
    struct Row {
        RowKind kind;
        QUuid stepID;
    };

    void sessionChanged();
    std::vector<Row> rowsFor() const;

    EditorModel& m_model;
    bool m_showsSkippedSteps = false;
    std::vector<Row> m_rows;
    std::vector<QUuid> m_visibleIDs;
    std::vector<QUuid> m_skippedIDs;
    QHash<QUuid, int> m_stepIndex;  // step id to its place in the session
    QHash<QUuid, int> m_numbering;  // over the steps not skipped
    QHash<QUuid, int> m_rowOfStep;
};

} // namespace qv
