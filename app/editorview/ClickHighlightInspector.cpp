#include "ClickHighlightInspector.h"

#include "InspectorEdits.h"
#include "InspectorWidgets.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"
#include "QVSlider.h"
#include "QVSwatchRow.h"
#include "editor/EditorModel.h"

#include <QAbstractButton>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int numberWidth = 28;

QVSlider* addSliderSection(QVBoxLayout* layout, const QString& title, const QString& name, QVLabel** number)
{
    auto* section = InspectorWidgets::addSection(layout);
    section->addWidget(new QVSectionLabel(title));
    auto* slider = new QVSlider;
    *number = InspectorWidgets::addSliderRow(section, slider, name, title, numberWidth);
    return slider;
}

} // namespace

ClickHighlightInspector::ClickHighlightInspector(EditorModel& model, std::function<void()> resync, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_resync(std::move(resync))
{
    setObjectName(QStringLiteral("inspector.clickHighlight"));
    auto* layout = InspectorWidgets::panelLayout(this, 20);

    QAbstractButton* hide = InspectorWidgets::deleteButton(QVLocalized("editor.deleteMark.help"));
    hide->setObjectName(QStringLiteral("inspector.clickHighlight.delete"));
    InspectorWidgets::addHeaderRow(layout, new QVSectionLabel(QVLocalized("inspector.clickHighlight")), hide);
    connect(hide, &QAbstractButton::clicked, this, [this] { m_model.deleteSelectedCanvasObject(); });

    auto* color = InspectorWidgets::addSection(layout);
    color->addWidget(new QVSectionLabel(QVLocalized("inspector.color")));
    m_swatches = InspectorWidgets::colorSwatches(0, [this](std::uint32_t value) {
        setClickHighlightColor(m_model, m_content.stepID, value);
        m_resync();
    });
    m_swatches->setObjectName(QStringLiteral("inspector.clickHighlight.color"));
    color->addWidget(m_swatches);

    m_size = addSliderSection(layout, QVLocalized("inspector.size"), QStringLiteral("inspector.clickHighlight.size"),
                              &m_diameter);
    connect(m_size, &QVSlider::moved, this, [this](double radius) {
        setClickHighlightRadius(m_model, m_content.stepID, radius);
        m_resync();
    });
    m_lineWidth = addSliderSection(layout, QVLocalized("inspector.weight"),
                                   QStringLiteral("inspector.clickHighlight.weight"), &m_lineWidthText);
    connect(m_lineWidth, &QVSlider::moved, this, [this](double width) {
        setClickHighlightLineWidth(m_model, m_content.stepID, width);
        m_resync();
    });
}

void ClickHighlightInspector::setContent(const ClickHighlightContent& content)
{
    m_content = content;
    m_swatches->setSelected(content.colorHex);
    m_size->setContinuousRange(content.radius.lower, content.radius.upper, content.radius.value);
    m_diameter->setText(content.diameterText);
    m_lineWidth->setContinuousRange(content.lineWidth.lower, content.lineWidth.upper, content.lineWidth.value);
    m_lineWidthText->setText(content.lineWidthText);
}

} // namespace qv
