#pragma once

#include "InspectorTab.h"

#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QSplitter;
class QStackedWidget;

namespace qv {

class CanvasView;
class EditorModel;
class InspectorTabRule;
class QVButton;
class RecordingHeaderButton;
class RecordingTimelineView;
class QVSegmentedControl;
class StepListPanel;
class ToolPalette;

// The content of an editor window, in three columns the author can widen or narrow: the steps
// (with the recording's button on top when the session has a screen recording), the tool palette
// beside the canvas (with the recording timeline below when there is one), and the inspector with
// its page and object tabs and the Export button. Everything follows the model at once; the view
// changes the session only through the model. What it cannot do itself it asks of its owner:
// playing the recording (from a time, or where the player decides) and exporting; without the
// owner's function for one, the controls that would ask for it are not offered.
class EditorView final : public QWidget {
    Q_OBJECT
public:
    struct ColumnWidths {
        int minimum;
        int ideal;
        int maximum; // QWIDGETSIZE_MAX for none
    };
    static constexpr ColumnWidths stepListWidths{188, 208, 280};
    static constexpr ColumnWidths canvasWidths{400, 660, QWIDGETSIZE_MAX};
    static constexpr ColumnWidths inspectorWidths{248, 272, 340};

    EditorView(EditorModel& model, std::function<void(std::optional<double>)> onPlayRecording,
               std::function<void()> onExport, InspectorTab inspectorTab = InspectorTab::page,
               bool showsSkippedSteps = false, QWidget* parent = nullptr);
    ~EditorView() override;

    EditorModel& model() const { return m_model; }
    InspectorTab inspectorTab() const { return m_inspectorTab; }
    bool showsSkippedSteps() const;

    QSplitter* splitter() const { return m_splitter; }
    StepListPanel* stepList() const { return m_stepList; }
    ToolPalette* toolPalette() const { return m_palette; }
    CanvasView* canvas() const { return m_canvas; }
    // Shown only while the session has a recording file.
    RecordingHeaderButton* recordingHeader() const { return m_recordingHeader; }
    // None while the session has no timeline (no recording file, or nothing to place on one).
    RecordingTimelineView* recordingTimeline() const { return m_timeline; }
    QVSegmentedControl* inspectorTabPicker() const { return m_tabPicker; }
    // Where the page and the object inspectors stand, one at a time, in the inspector's scroll area.
    QWidget* pageInspectorHost() const { return m_pageHost; }
    QWidget* objectInspectorHost() const { return m_objectHost; }
    QVButton* exportButton() const { return m_export; }
    // Whether the keyboard is in one of the inspector's text fields, whose edits go to the step shown
    // when the typing began.
    bool isTypingInInspector() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildStepColumn();
    QWidget* buildCanvasColumn();
    QWidget* buildInspectorColumn();
    void setInspectorTab(InspectorTab tab);
    void canvasSelectionMayHaveChanged();
    void followSession();
    void followSelection();

    EditorModel& m_model;
    std::function<void(std::optional<double>)> m_onPlayRecording;
    std::function<void()> m_onExport;
    InspectorTab m_inspectorTab;
    std::unique_ptr<InspectorTabRule> m_tabRule;
    bool m_initialShowsSkippedSteps;

    QSplitter* m_splitter = nullptr;
    RecordingHeaderButton* m_recordingHeader = nullptr;
    QWidget* m_recordingHeaderDivider = nullptr;
    StepListPanel* m_stepList = nullptr;
    ToolPalette* m_palette = nullptr;
    CanvasView* m_canvas = nullptr;
    QWidget* m_canvasColumn = nullptr;
    QWidget* m_timelineDivider = nullptr;
    RecordingTimelineView* m_timeline = nullptr;
    QVSegmentedControl* m_tabPicker = nullptr;
    QStackedWidget* m_inspectorPages = nullptr;
    QWidget* m_pageHost = nullptr;
    QWidget* m_objectHost = nullptr;
    QVButton* m_export = nullptr;
};

} // namespace qv
