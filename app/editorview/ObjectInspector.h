#pragma once

#include <QWidget>

namespace qv {

class ClickHighlightInspector;
class EditorModel;
class MarkInspector;

// The object tab of the editor's inspector column: the mark selected on the canvas, or the selected
// step's click highlight, or, with nothing selected there, the style of the next mark drawn. It
// follows every change of the model at once and changes the guide only through the model.
class ObjectInspector final : public QWidget {
    Q_OBJECT
public:
    explicit ObjectInspector(EditorModel& model, QWidget* parent = nullptr);
    ~ObjectInspector() override;

private:
    class NewMarkStylePanel;

    void refresh();

    EditorModel& m_model;
    NewMarkStylePanel* m_newMarkStyle;
    MarkInspector* m_mark;
    ClickHighlightInspector* m_clickHighlight;
};

} // namespace qv
