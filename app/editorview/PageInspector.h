#pragma once

#include <QWidget>

namespace qv {

class EditorModel;

// The page tab of the editor's inspector column: the selected step (its number, title, caption and,
// for a captured step, its intelligence, framing and capture information), or the bulk operations
// while several steps are selected, or nothing. It follows every change of the model at once and
// changes the guide only through the model.
class PageInspector final : public QWidget {
    Q_OBJECT
public:
    explicit PageInspector(EditorModel& model, QWidget* parent = nullptr);
    ~PageInspector() override;

private:
    class MultipleSelectionPanel;
    class StepPanel;

    void refresh();

    EditorModel& m_model;
    MultipleSelectionPanel* m_multipleSelection;
    StepPanel* m_step;
};

} // namespace qv
