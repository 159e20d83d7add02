#pragma once

#include "editor/EditorTool.h"

#include <QWidget>

#include <map>

namespace qv {

class EditorModel;
class ToolButton;

// The narrow strip beside the canvas: the nine tools in their four groups, separated by short
// lines, and at the bottom undo and redo. A tool button makes its tool the model's; exactly the
// model's tool shows as selected, and undo and redo are enabled while there is something to undo
// or redo. The palette handles no keys: the tools' letters belong to the Tools menu.
class ToolPalette final : public QWidget {
    Q_OBJECT
public:
    explicit ToolPalette(EditorModel& model, QWidget* parent = nullptr);

    ToolButton* toolButton(EditorTool tool) const { return m_toolButtons.at(tool); }
    ToolButton* undoButton() const { return m_undo; }
    ToolButton* redoButton() const { return m_redo; }

    static constexpr int columnWidth = 44;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void followModel();

    EditorModel& m_model;
    std::map<EditorTool, ToolButton*> m_toolButtons;
    ToolButton* m_undo;
    ToolButton* m_redo;
};

} // namespace qv
