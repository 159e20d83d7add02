#pragma once

#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

namespace qv {

class EditorModel;
class QVLabel;
class StepListModel;
class StepListView;

// The steps of the editor's left column: a header with the number of steps not skipped (notes and
// sections included), a divider, and the list of steps with the group of skipped ones. When another
// step becomes the first selected, the canvas follows it with no mark selected.
class StepListPanel final : public QWidget {
    Q_OBJECT
public:
    StepListPanel(EditorModel& model, std::function<void(std::optional<double>)> onPlayRecording, bool showsSkippedSteps,
             QWidget* parent = nullptr);

    StepListModel& rows() const { return *m_rows; }
    StepListView& view() const { return *m_view; }
    bool showsSkippedSteps() const;

private:
    void firstSelectedMayHaveChanged();

    EditorModel& m_model;
    StepListModel* m_rows;
    StepListView* m_view;
    QVLabel* m_count;
    std::optional<QUuid> m_firstSelected;
};

} // namespace qv
