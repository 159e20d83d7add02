#include "ObjectInspector.h"

#include "ClickHighlightInspector.h"
#include "InspectorWidgets.h"
#include "MarkInspector.h"
#include "ObjectInspectorContent.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"
#include "QVSlider.h"
#include "QVSwatchRow.h"
#include "editor/EditorModel.h"

#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace qv {

// Nothing selected on the canvas: the colour and weight that the next drawn mark takes. They are
// the editor's own setting: no undo entry, nothing saved.
class ObjectInspector::NewMarkStylePanel final : public QWidget {
public:
    explicit NewMarkStylePanel(EditorModel& model)
    {
        setObjectName(QStringLiteral("inspector.newMarkStyle"));
        auto* layout = InspectorWidgets::panelLayout(this, 12);
        layout->addWidget(new QVSectionLabel(QVLocalized("inspector.object")));
        layout->addWidget(InspectorWidgets::wrappedText(QVLocalized("inspector.object.empty"), QVColor::textSecondary));
        layout->addWidget(new QVDivider(QVColor::border));
        layout->addWidget(new QVSectionLabel(QVLocalized("inspector.newMarkStyle")));
        m_swatches = InspectorWidgets::colorSwatches(model.newMarkColor(), [&model](std::uint32_t color) { model.setNewMarkColor(color); });
        m_swatches->setObjectName(QStringLiteral("inspector.newMarkStyle.color"));
        layout->addWidget(m_swatches);

        m_weight = new QVSlider;
        m_weight->setRange(minimumMarkLineWidth, maximumMarkLineWidth);
        m_weightText = InspectorWidgets::addSliderRow(
            layout, m_weight, QStringLiteral("inspector.newMarkStyle.weight"), QVLocalized("inspector.weight"), 20,
            new QVLabel(QVLocalized("inspector.weight"), QVFont::text(12, QFont::Normal), QVColor::text));
        connect(m_weight, &QSlider::valueChanged, this, [&model](int width) { model.setNewMarkLineWidth(width); });
    }

    void setContent(const NewMarkStyleContent& content)
    {
        m_swatches->setSelected(content.colorHex);
        const QSignalBlocker quiet(m_weight);
        m_weight->setValue(lineWidthSliderPosition(content.lineWidth));
        m_weightText->setText(content.lineWidthText);
    }

private:
    QVSwatchRow* m_swatches;
    QSlider* m_weight;
    QVLabel* m_weightText;
};

ObjectInspector::ObjectInspector(EditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_newMarkStyle(new NewMarkStylePanel(model))
    , m_mark(new MarkInspector(model, [this] { refresh(); }))
    , m_clickHighlight(new ClickHighlightInspector(model, [this] { refresh(); }))
{
    setObjectName(QStringLiteral("inspector.object"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_newMarkStyle);
    layout->addWidget(m_mark);
    layout->addWidget(m_clickHighlight);
    layout->addStretch(1);
    for (const auto changed : {&EditorModel::sessionChanged, &EditorModel::selectedStepIDsChanged,
                               &EditorModel::selectedAnnotationIDChanged, &EditorModel::clickHighlightSelectedChanged,
                               &EditorModel::newMarkColorChanged, &EditorModel::newMarkLineWidthChanged,
                               &EditorModel::canvasSourceSizeChanged})
        connect(&model, changed, this, &ObjectInspector::refresh);
    refresh();
}

ObjectInspector::~ObjectInspector() = default;

void ObjectInspector::refresh()
{
    const ObjectInspectorContent content = objectInspectorContent(m_model);
    const auto* style = std::get_if<NewMarkStyleContent>(&content);
    const auto* mark = std::get_if<MarkContent>(&content);
    const auto* clickHighlight = std::get_if<ClickHighlightContent>(&content);
    if (style)
        m_newMarkStyle->setContent(*style);
    if (mark)
        m_mark->setContent(*mark);
    if (clickHighlight)
        m_clickHighlight->setContent(*clickHighlight);
    m_newMarkStyle->setVisible(style != nullptr);
    m_mark->setVisible(mark != nullptr);
    m_clickHighlight->setVisible(clickHighlight != nullptr);
}

} // namespace qv
