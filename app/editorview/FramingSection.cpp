#include "FramingSection.h"

#include "InspectorEdits.h"
#include "InspectorWidgets.h"
#include "NumberText.h"
#include "QVButton.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"
#include "QVStepper.h"
#include "QVSwitch.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace qv {

FramingSection::FramingSection(EditorModel& model, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("inspector.framing"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_framed = new QVSwitch(QVLocalized("editor.framing"), QVSwitch::Size::small);
    m_framed->setToolTip(m_framed->accessibleName());
    m_framed->setObjectName(QStringLiteral("inspector.framing.switch"));
    InspectorWidgets::addHeaderRow(layout, new QVSectionLabel(QVLocalized("editor.framing")), m_framed);
    connect(m_framed, &QAbstractButton::clicked, this,
            [this](bool framed) { setStepFramed(m_model, m_stepID, framed); });

    m_state = new QVLabel(QString(), QVFont::meta(), QVColor::textMuted);
    m_state->setObjectName(QStringLiteral("inspector.framing.state"));
    layout->addWidget(m_state);

    m_tightnessRow = new QWidget;
    auto* tightness = new QHBoxLayout(m_tightnessRow);
    tightness->setContentsMargins(0, 0, 0, 0);
    tightness->setSpacing(12);
    tightness->addWidget(new QVLabel(QVLocalized("editor.framing.tightness"), QVFont::text(12, QFont::Normal),
                                     QVColor::text),
                         0, Qt::AlignVCenter);
    tightness->addStretch(1);
    m_tightness = new QVLabel(QString(), QVFont::text(12, QFont::Medium), QVColor::text);
    m_tightness->setObjectName(QStringLiteral("inspector.framing.tightness"));
    tightness->addWidget(m_tightness, 0, Qt::AlignVCenter);
    m_stepper = new QVStepper(QVLocalized("editor.framing.looser"), QVLocalized("editor.framing.tighter"));
    m_stepper->decreaseButton()->setObjectName(QStringLiteral("inspector.framing.looser"));
    m_stepper->increaseButton()->setObjectName(QStringLiteral("inspector.framing.tighter"));
    tightness->addWidget(m_stepper, 0, Qt::AlignVCenter);
    layout->addWidget(m_tightnessRow);
    connect(m_stepper, &QVStepper::stepped, this, [this](int direction) {
        setStepFramingTightness(m_model, m_stepID, steppedTightness(m_content.tightness, direction));
    });

    m_manualCropRow = new QWidget;
    auto* manual = new QHBoxLayout(m_manualCropRow);
    manual->setContentsMargins(0, 0, 0, 0);
    auto* manualTexts = new QVBoxLayout;
    manualTexts->setSpacing(1);
    // A plain fact, not a warning: in the text colour, not the accent's red.
    auto* manualTitle = new QVLabel(QVLocalized("editor.framing.manual"), QVFont::text(12, QFont::Medium), QVColor::text);
    manualTitle->setObjectName(QStringLiteral("inspector.framing.manual"));
    manualTexts->addWidget(manualTitle);
    m_cropSize = new QVLabel(QString(), QVFont::meta(), QVColor::textMuted);
    m_cropSize->setObjectName(QStringLiteral("inspector.framing.cropSize"));
    manualTexts->addWidget(m_cropSize);
    manual->addLayout(manualTexts);
    manual->addStretch(1);
    m_resetCrop = new QVButton(QVLocalized("editor.framing.reset"), QVSecondaryButtonStyle{});
    m_resetCrop->setObjectName(QStringLiteral("inspector.framing.reset"));
    manual->addWidget(m_resetCrop, 0, Qt::AlignVCenter);
    layout->addWidget(m_manualCropRow);
    connect(m_resetCrop, &QAbstractButton::clicked, this, [this] { removeStepCustomCrop(m_model, m_stepID); });

    m_clickHighlight = new QCheckBox(QVLocalized("editor.clickHighlight"));
    m_clickHighlight->setObjectName(QStringLiteral("inspector.framing.clickHighlight"));
    m_clickHighlight->setFont(QVFont::text(12, QFont::Normal));
    layout->addWidget(m_clickHighlight);
    connect(m_clickHighlight, &QAbstractButton::clicked, this,
            [this](bool shown) { setStepClickHighlightVisible(m_model, m_stepID, shown); });
}

void FramingSection::setContent(const QUuid& stepID, const FramingContent& content)
{
    m_stepID = stepID;
    m_content = content;
    m_framed->setChecked(content.isFramed);
    m_state->setText(content.stateText);
    m_tightnessRow->setVisible(content.detail == FramingContent::Detail::tightness);
    m_tightness->setText(integerText(content.tightness));
    m_stepper->setCanStep(content.canLoosen, content.canTighten);
    m_manualCropRow->setVisible(content.detail == FramingContent::Detail::manualCrop);
    m_cropSize->setText(content.cropSizeText);
    m_clickHighlight->setChecked(content.showsClickHighlight);
    m_clickHighlight->setEnabled(content.canSwitchClickHighlight);
}

} // namespace qv
