#include "EditorView.h"
#include "ObjectInspector.h"
#include "PageInspector.h"

#include "QVButton.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVLengths.h"
#include "QVLocalized.h"
#include "QVSegmentedControl.h"
#include "QVSurface.h"
#include "RecordingHeaderButton.h"
#include "RecordingTimelineView.h"
#include "StepListPanel.h"
#include "ToolPalette.h"
#include "editor/CanvasView.h"
#include "editor/EditorModel.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace qv {

namespace {

void applyWidths(QWidget* column, EditorView::ColumnWidths widths, int extra = 0)
{
    column->setMinimumWidth(widths.minimum + extra);
    column->setMaximumWidth(widths.maximum + extra);
}

// The inspector's widths are those of its content; its scroll bar, which takes room of its own here,
// comes on top, so that no inspector text is cut for it.
int inspectorScrollBarWidth()
{
    return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

std::optional<QUuid> firstSelected(const EditorModel& model)
{
    const std::vector<QUuid> selection = model.orderedSelection();
    return selection.empty() ? std::nullopt : std::optional<QUuid>(selection.front());
}

} // namespace

EditorView::EditorView(EditorModel& model, std::function<void(std::optional<double>)> onPlayRecording,
                       std::function<void()> onExport, InspectorTab inspectorTab, bool showsSkippedSteps,
                       QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_onPlayRecording(std::move(onPlayRecording))
    , m_onExport(std::move(onExport))
    , m_inspectorTab(inspectorTab)
    , m_tabRule(std::make_unique<InspectorTabRule>(model.hasSelectedCanvasObject()))
    , m_initialShowsSkippedSteps(showsSkippedSteps)
{
    setObjectName(QStringLiteral("editor.view"));
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("editor.columns"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(1);
    m_splitter->addWidget(buildStepColumn());
    m_splitter->addWidget(buildCanvasColumn());
    m_splitter->addWidget(buildInspectorColumn());
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setStretchFactor(2, 0);
    m_splitter->setSizes({stepListWidths.ideal, canvasWidths.ideal, inspectorWidths.ideal + inspectorScrollBarWidth()});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_splitter);

    connect(&m_model, &EditorModel::selectedAnnotationIDChanged, this, &EditorView::canvasSelectionMayHaveChanged);
    connect(&m_model, &EditorModel::clickHighlightSelectedChanged, this, &EditorView::canvasSelectionMayHaveChanged);
    connect(&m_model, &EditorModel::selectedStepIDsChanged, this, &EditorView::canvasSelectionMayHaveChanged);
    connect(&m_model, &EditorModel::sessionChanged, this, &EditorView::followSession);
    connect(&m_model, &EditorModel::selectedStepIDsChanged, this, &EditorView::followSelection);
    followSession();
}

EditorView::~EditorView() = default;

bool EditorView::showsSkippedSteps() const
{
    return m_stepList->showsSkippedSteps();
}

bool EditorView::isTypingInInspector() const
{
    QWidget* focus = QApplication::focusWidget();
    if (!focus || !m_inspectorPages->isAncestorOf(focus))
        return false;
    return qobject_cast<QLineEdit*>(focus) || qobject_cast<QPlainTextEdit*>(focus) || qobject_cast<QTextEdit*>(focus)
        || qobject_cast<QAbstractSpinBox*>(focus);
}

QWidget* EditorView::buildStepColumn()
{
    auto* column = new QVSurface({QVColor::card});
    column->setObjectName(QStringLiteral("editor.stepColumn"));
    applyWidths(column, stepListWidths);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_recordingHeader = new RecordingHeaderButton(column);
    connect(m_recordingHeader, &QAbstractButton::clicked, this, [this] {
        if (m_onPlayRecording)
            m_onPlayRecording(std::nullopt); // the whole recording, wherever the player stands
    });
    m_recordingHeader->setEnabled(bool(m_onPlayRecording));
    m_recordingHeaderDivider = new QVDivider(QVColor::border, column);
    m_stepList = new StepListPanel(m_model, m_onPlayRecording, m_initialShowsSkippedSteps, column);
    layout->addWidget(m_recordingHeader);
    layout->addWidget(m_recordingHeaderDivider);
    layout->addWidget(m_stepList, 1);
    return column;
}

QWidget* EditorView::buildCanvasColumn()
{
    m_canvasColumn = new QWidget;
    m_canvasColumn->setObjectName(QStringLiteral("editor.canvasColumn"));
    applyWidths(m_canvasColumn, canvasWidths);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_palette = new ToolPalette(m_model, m_canvasColumn);
    auto* line = new QVDivider(QVColor::border, Qt::Vertical, m_canvasColumn);
    m_canvas = new CanvasView(m_model, m_canvasColumn);
    m_canvas->setObjectName(QStringLiteral("editor.canvas"));
    row->addWidget(m_palette);
    row->addWidget(line);
    row->addWidget(m_canvas, 1);
    auto* layout = new QVBoxLayout(m_canvasColumn);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(row, 1);
    m_timelineDivider = new QVDivider(QVColor::border, m_canvasColumn);
    layout->addWidget(m_timelineDivider);
    // The palette's bubbles stand out over the canvas.
    m_palette->raise();
    return m_canvasColumn;
}

QWidget* EditorView::buildInspectorColumn()
{
    auto* column = new QVSurface({QVColor::card});
    column->setObjectName(QStringLiteral("editor.inspectorColumn"));
    applyWidths(column, inspectorWidths, inspectorScrollBarWidth());
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_tabPicker = new QVSegmentedControl({QVLocalized("inspector.tab.page"), QVLocalized("inspector.tab.object")}, column);
    m_tabPicker->setObjectName(QStringLiteral("editor.inspectorTab"));
    m_tabPicker->segment(0)->setObjectName(QStringLiteral("editor.inspectorTab.page"));
    m_tabPicker->segment(1)->setObjectName(QStringLiteral("editor.inspectorTab.object"));
    connect(m_tabPicker, &QVSegmentedControl::activated, this,
            [this](int index) { setInspectorTab(index == 0 ? InspectorTab::page : InspectorTab::object); });
    auto* pickerBox = new QVBoxLayout;
    pickerBox->setContentsMargins(12, 12, 12, 12);
    pickerBox->addWidget(m_tabPicker);
    layout->addLayout(pickerBox);
    layout->addWidget(new QVDivider(QVColor::border, column));

    auto* scroll = new QScrollArea(column);
    scroll->setObjectName(QStringLiteral("editor.inspector"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The inspector's fields take the keyboard and scroll themselves into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_inspectorPages = new QStackedWidget;
    m_inspectorPages->setObjectName(QStringLiteral("editor.inspectorPages"));
    // The page inspector and the object inspector, each on the column's card.
    m_pageHost = new QVSurface({QVColor::card});
    m_pageHost->setObjectName(QStringLiteral("editor.pageInspector"));
    m_objectHost = new QVSurface({QVColor::card});
    m_objectHost->setObjectName(QStringLiteral("editor.objectInspector"));
    for (const auto& [host, inspector] : {std::pair<QWidget*, QWidget*>{m_pageHost, new PageInspector(m_model)},
                                          std::pair<QWidget*, QWidget*>{m_objectHost, new ObjectInspector(m_model)}}) {
        auto* hostLayout = new QVBoxLayout(host);
        hostLayout->setContentsMargins(0, 0, 0, 0);
        hostLayout->addWidget(inspector);
        m_inspectorPages->addWidget(host);
    }
    scroll->setWidget(m_inspectorPages);
    scroll->viewport()->setAutoFillBackground(false);
    layout->addWidget(scroll, 1);
    layout->addWidget(new QVDivider(QVColor::border, column));

    m_export = new QVButton(QVLocalized("editor.export"), QVSecondaryButtonStyle{.height = 40}, column);
    m_export->setObjectName(QStringLiteral("editor.export"));
    m_export->setSymbol(QStringLiteral("square.and.arrow.up"));
    m_export->setToolTip(QVLocalized("editor.export.help"));
    m_export->setAccessibleName(QVLocalized("editor.export"));
    m_export->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Whether an export may start is the owner's decision; an owner that cannot export offers none.
    m_export->setEnabled(bool(m_onExport));
    connect(m_export, &QAbstractButton::clicked, this, [this] {
        if (m_onExport)
            m_onExport();
    });
    auto* exportBox = new QVBoxLayout;
    exportBox->setContentsMargins(12, 12, 12, 12);
    exportBox->addWidget(m_export);
    layout->addLayout(exportBox);

    setInspectorTab(m_inspectorTab);
    return column;
}

void EditorView::setInspectorTab(InspectorTab tab)
{
    m_inspectorTab = tab;
    const int index = tab == InspectorTab::page ? 0 : 1;
    m_tabPicker->setCurrentIndex(index);
    m_inspectorPages->setCurrentIndex(index);
    // Only the shown inspector counts for the scroll area's height.
    for (int page = 0; page < m_inspectorPages->count(); ++page)
        m_inspectorPages->widget(page)->setSizePolicy(
            QSizePolicy::Preferred, page == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
}

void EditorView::canvasSelectionMayHaveChanged()
{
    if (const auto tab = m_tabRule->update(m_model.hasSelectedCanvasObject()))
        setInspectorTab(*tab);
}

void EditorView::followSession()
{
    const CaptureSession& session = m_model.session();
    const bool hasRecording = session.recordingFile.has_value();
    m_recordingHeader->setVisible(hasRecording);
    m_recordingHeaderDivider->setVisible(hasRecording);
    m_recordingHeader->setDuration(session.recordingDuration);

    std::optional<RecordingTimeline> timeline = m_model.recordingTimeline();
    m_timelineDivider->setVisible(timeline.has_value());
    if (!timeline) {
        delete m_timeline;
        m_timeline = nullptr;
        return;
    }
    if (m_timeline) {
        m_timeline->setContent(std::move(*timeline), firstSelected(m_model));
        return;
    }
    m_timeline = new RecordingTimelineView(
        std::move(*timeline), firstSelected(m_model),
        [this](const QUuid& stepID) { m_model.setSelectedStepID(stepID); },
        m_onPlayRecording ? std::function<void(double)>([this](double time) { m_onPlayRecording(time); }) : nullptr,
        m_canvasColumn);
    m_canvasColumn->layout()->addWidget(m_timeline);
}

void EditorView::followSelection()
{
    if (m_timeline)
        m_timeline->setContent(m_timeline->timeline(), firstSelected(m_model));
}

void EditorView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QVColor::canvas.resolve(this));
}

void EditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A window that gave way to a small screen is narrower than the three columns' minimums: the
    // canvas gives up its room first, down to what its own controls need, so that the step list and
    // the inspector stay whole.
    const int besideCanvas = m_splitter->widget(0)->minimumWidth() + m_splitter->widget(2)->minimumWidth()
        + 2 * m_splitter->handleWidth();
    const int least = m_canvasColumn->layout()->minimumSize().width();
    m_canvasColumn->setMinimumWidth(std::max(least, std::min(width() - besideCanvas, canvasWidths.minimum)));
}

} // namespace qv
