#include "StepListModel.h"

#include "QVLocalized.h"
#include "StepList.h"
#include "StepRowContent.h"
#include "editor/EditorModel.h"

namespace qv {

StepListModel::StepListModel(EditorModel& model, QObject* parent) : QAbstractListModel(parent), m_model(model)
{
    connect(&m_model, &EditorModel::sessionChanged, this, &StepListModel::sessionChanged);
    connect(&m_model, &EditorModel::thumbnailChanged, this, [this](const QUuid& stepID) {
        if (const auto row = rowOf(stepID))
            Q_EMIT dataChanged(index(*row), index(*row), {Qt::DecorationRole});
    });
    sessionChanged();
}

int StepListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

StepListModel::RowKind StepListModel::rowKind(int row) const
{
    return m_rows.at(std::size_t(row)).kind;
}

const CaptureStep* StepListModel::step(int row) const
{
    if (row < 0 || std::size_t(row) >= m_rows.size() || m_rows[std::size_t(row)].kind == RowKind::skippedGroup)
        return nullptr;
    const auto place = m_stepIndex.constFind(m_rows[std::size_t(row)].stepID);
    return place == m_stepIndex.constEnd() ? nullptr : &m_model.session().steps[std::size_t(*place)];
}

std::optional<QUuid> StepListModel::stepID(int row) const
{
    if (const CaptureStep* found = step(row))
        return found->id;
    return std::nullopt;
}

std::optional<int> StepListModel::ordinal(int row) const
{
    const CaptureStep* found = step(row);
    if (!found || rowKind(row) != RowKind::visibleStep)
        return std::nullopt;
    const auto number = m_numbering.constFind(found->id);
    return number == m_numbering.constEnd() ? std::nullopt : std::optional<int>(*number);
}

QImage StepListModel::thumbnail(int row) const
{
    const CaptureStep* found = step(row);
    return found ? m_model.thumbnails().value(found->id) : QImage();
}

std::optional<int> StepListModel::rowOf(const QUuid& stepID) const
{
    const auto row = m_rowOfStep.constFind(stepID);
    return row == m_rowOfStep.constEnd() ? std::nullopt : std::optional<int>(*row);
}

QVariant StepListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int row = index.row();
    if (rowKind(row) == RowKind::skippedGroup) {
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
            return QVLocalized("editor.skippedSteps.count", skippedCount());
        return {};
    }
    const CaptureStep* found = step(row);
    if (!found)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // What a screen reader says is what the row shows: the number, the title (a note's or
        // section's text, or its placeholder) and the marks or the kind, and that a skipped step is
        // skipped (its struck-through title shows it).
        const StepRowContent content = StepRowContent::of(ordinal(row), *found);
        QStringList parts;
        for (const QString& part : {content.number, content.text, content.detail}) {
            if (!part.isEmpty())
                parts.append(part);
        }
        if (role == Qt::AccessibleTextRole && found->isSkipped)
            parts.append(QVLocalized("editor.skipped"));
        return parts.join(QStringLiteral(", "));
    }
    case StepIDRole:
        return found->id;
    default:
        return {};
    }
}

Qt::ItemFlags StepListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return Qt::NoItemFlags;
    switch (rowKind(index.row())) {
    case RowKind::visibleStep:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
    case RowKind::skippedStep:
        return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    case RowKind::skippedGroup:
        return Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    }
    return Qt::NoItemFlags;
}

void StepListModel::setShowsSkippedSteps(bool shows)
{
    if (shows == m_showsSkippedSteps)
        return;
    m_showsSkippedSteps = shows;
    sessionChanged();
}

std::vector<StepListModel::Row> StepListModel::rowsFor() const
{
    std::vector<Row> rows;
    rows.reserve(m_visibleIDs.size() + 1 + (m_showsSkippedSteps ? m_skippedIDs.size() : 0));
    for (const QUuid& id : m_visibleIDs)
        rows.push_back({RowKind::visibleStep, id});
    if (!m_skippedIDs.empty()) {
        rows.push_back({RowKind::skippedGroup, QUuid()});
        if (m_showsSkippedSteps) {
            for (const QUuid& id : m_skippedIDs)
                rows.push_back({RowKind::skippedStep, id});
        }
    }
    return rows;
}

void StepListModel::sessionChanged()
{
    const auto& steps = m_model.session().steps;
    std::vector<CaptureStep> visible;
    m_visibleIDs.clear();
    m_skippedIDs.clear();
    m_stepIndex.clear();
    for (std::size_t i = 0; i < steps.size(); ++i) {
        m_stepIndex.insert(steps[i].id, int(i));
        if (steps[i].isSkipped) {
            m_skippedIDs.push_back(steps[i].id);
        } else {
            m_visibleIDs.push_back(steps[i].id);
            visible.push_back(steps[i]);
        }
    }
    m_numbering = stepNumbering(visible);

    std::vector<Row> rows = rowsFor();
    const bool sameRows = std::equal(rows.begin(), rows.end(), m_rows.begin(), m_rows.end(),
                                     [](const Row& a, const Row& b) { return a.kind == b.kind && a.stepID == b.stepID; });
    if (!sameRows) {
        Q_EMIT rowsAboutToBeRearranged();
        const int before = int(m_rows.size());
        const int after = int(rows.size());
        if (after < before) {
            beginRemoveRows(QModelIndex(), after, before - 1);
            m_rows.resize(std::size_t(after));
            endRemoveRows();
        } else if (after > before) {
            beginInsertRows(QModelIndex(), before, after - 1);
            m_rows.insert(m_rows.end(), rows.begin() + before, rows.end());
            endInsertRows();
        }
        m_rows = std::move(rows);
        m_rowOfStep.clear();
        for (std::size_t row = 0; row < m_rows.size(); ++row) {
            if (m_rows[row].kind != RowKind::skippedGroup)
                m_rowOfStep.insert(m_rows[row].stepID, int(row));
        }
    }
    // Texts, numbers or pictures may have changed in every place kept.
    if (!m_rows.empty())
        Q_EMIT dataChanged(index(0), index(int(m_rows.size()) - 1));
    if (!sameRows)
        Q_EMIT rowsRearranged();
    Q_EMIT contentChanged();
}

} // namespace qv
