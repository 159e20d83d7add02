#pragma once

#include "ObjectInspectorContent.h"

#include <QWidget>

#include <functional>

namespace qv {

class QVSwatchRow;
class QVSlider;
class EditorModel;
class QVLabel;

// The object inspector's content while the selected step's click highlight is selected: its colour,
// size (shown as a diameter in points) and line width, and a button that hides it. While the
// highlight is not shown on the picture the controls change nothing; `resync` is called after every
// edit, so that a refused change snaps back to the stored value.
class ClickHighlightInspector final : public QWidget {
    Q_OBJECT
public:
    ClickHighlightInspector(EditorModel& model, std::function<void()> resync, QWidget* parent = nullptr);

    void setContent(const ClickHighlightContent& content);

private:
    EditorModel& m_model;
    std::function<void()> m_resync;
    ClickHighlightContent m_content;
    QVSwatchRow* m_swatches;
    QVSlider* m_size;
    QVLabel* m_diameter;
    QVSlider* m_lineWidth;
    QVLabel* m_lineWidthText;
};

} // namespace qv
