#include "MarkInspector.h"

#include "InspectorEdits.h"
#include "InspectorWidgets.h"
#include "QVButton.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"
#include "QVSlider.h"
#include "QVSwatchRow.h"
#include "editor/EditorModel.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

namespace qv {

namespace {

using InspectorWidgets::sectionLayout;

// Asks the author to confirm a redaction proposed automatically, then moves on to the next one.
QWidget* privacyReviewBox(EditorModel& model)
{
    auto* box = new InspectorWidgets::OutlinedBox(QVColor::borderStrong);
    box->setObjectName(QStringLiteral("inspector.mark.privacyReview"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);
    auto* title = new QHBoxLayout;
    title->setSpacing(6);
    title->addWidget(new QVSymbolView(QStringLiteral("exclamationmark.shield.fill"), 12.5, QVColor::text));
    title->addWidget(
        new QVLabel(QVLocalized("privacyReview.pending.title"), QVFont::text(12.5, QFont::DemiBold), QVColor::text), 1);
    layout->addLayout(title);
    layout->addWidget(InspectorWidgets::wrappedText(QVLocalized("privacyReview.pending.detail"), QVColor::textSecondary));
    auto* confirm = new QVButton(QVLocalized("privacyReview.confirmNext"), QVPrimaryButtonStyle{});
    confirm->setSymbol(QStringLiteral("checkmark.shield"));
    confirm->setObjectName(QStringLiteral("inspector.mark.confirmPrivacy"));
    layout->addWidget(confirm, 0, Qt::AlignLeft);
    QObject::connect(confirm, &QAbstractButton::clicked, box, [&model] { model.reviewSelectedRedactionAndContinue(); });
    return box;
}

} // namespace

MarkInspector::MarkInspector(EditorModel& model, std::function<void()> resync, QWidget* parent)
    : QWidget(parent)
    , m_model(model)
    , m_resync(std::move(resync))
{
    setObjectName(QStringLiteral("inspector.mark"));
    auto* layout = InspectorWidgets::panelLayout(this, 20);

    m_header = new QVSectionLabel(QString());
    m_header->setObjectName(QStringLiteral("inspector.mark.header"));
    QAbstractButton* remove = InspectorWidgets::deleteButton(QVLocalized("editor.deleteMark.help"));
    remove->setObjectName(QStringLiteral("inspector.mark.delete"));
    InspectorWidgets::addHeaderRow(layout, m_header, remove);
    connect(remove, &QAbstractButton::clicked, this, [this] { m_model.deleteSelectedAnnotation(); });

    m_textSection = new QWidget;
    auto* text = sectionLayout(m_textSection);
    m_textLabel = new QVSectionLabel(QString());
    text->addWidget(m_textLabel);
    m_text = InspectorWidgets::textField(QString());
    m_text->setObjectName(QStringLiteral("inspector.mark.text"));
    text->addWidget(m_text);
    m_badgeHint = InspectorWidgets::wrappedText(QVLocalized("inspector.badge.hint"), QVColor::textMuted);
    text->addWidget(m_badgeHint);
    layout->addWidget(m_textSection);
    connect(m_text, &QLineEdit::textEdited, this, [this](const QString& value) {
        setMarkText(m_model, m_content.stepID, m_content.mark.id, value);
        m_resync();
    });
    // A text mark just placed is typed into here at once; leaving the field ends its editing.
    m_text->installEventFilter(this);
    connect(&m_model, &EditorModel::textEditingChanged, this, [this] {
        if (m_model.editingTextMarkID() == m_content.mark.id && m_textSection->isVisibleTo(this)) {
            m_text->setFocus(Qt::OtherFocusReason);
            m_text->selectAll();
        }
    });
    connect(m_text, &QLineEdit::returnPressed, this, &MarkInspector::endTextEditing);

    m_fontSizeSection = new QWidget;
    auto* fontSize = sectionLayout(m_fontSizeSection);
    fontSize->addWidget(new QVSectionLabel(QVLocalized("inspector.fontSize")));
    m_fontSize = new QVSlider;
    m_fontSizeText = InspectorWidgets::addSliderRow(fontSize, m_fontSize, QStringLiteral("inspector.mark.fontSize"),
                                                    QVLocalized("inspector.fontSize"), 26);
    layout->addWidget(m_fontSizeSection);
    connect(m_fontSize, &QVSlider::moved, this, [this](double value) {
        setMarkFontSize(m_model, m_content.stepID, m_content.mark.id, value);
        m_resync();
    });

    m_privacyReview = privacyReviewBox(model);
    layout->addWidget(m_privacyReview);

    auto* color = InspectorWidgets::addSection(layout);
    color->addWidget(new QVSectionLabel(QVLocalized("inspector.color")));
    m_swatches = InspectorWidgets::colorSwatches(0, [this](std::uint32_t value) {
        setMarkColor(m_model, m_content.stepID, m_content.mark.id, value);
        m_resync();
    });
    m_swatches->setObjectName(QStringLiteral("inspector.mark.color"));
    color->addWidget(m_swatches);

    m_weightSection = new QWidget;
    auto* weight = sectionLayout(m_weightSection);
    weight->addWidget(new QVSectionLabel(QVLocalized("inspector.weight")));
    m_weight = new QVSlider;
    m_weight->setRange(minimumMarkLineWidth, maximumMarkLineWidth);
    m_weightText = InspectorWidgets::addSliderRow(weight, m_weight, QStringLiteral("inspector.mark.weight"),
                                                  QVLocalized("inspector.weight"), 20);
    layout->addWidget(m_weightSection);
    connect(m_weight, &QSlider::valueChanged, this, [this](int value) {
        setMarkLineWidth(m_model, m_content.stepID, m_content.mark.id, value);
        m_resync();
    });

    m_fill = new QCheckBox(QVLocalized("inspector.fill"));
    m_fill->setObjectName(QStringLiteral("inspector.mark.fill"));
    m_fill->setFont(QVFont::text(12, QFont::Normal));
    layout->addWidget(m_fill);
    connect(m_fill, &QAbstractButton::clicked, this, [this](bool filled) {
        setMarkFilled(m_model, m_content.stepID, m_content.mark.id, filled);
        m_resync();
    });

    auto* order = InspectorWidgets::addSection(layout);
    order->addWidget(new QVSectionLabel(QVLocalized("inspector.layer")));
    auto* orderRow = new QHBoxLayout;
    orderRow->setSpacing(8);
    auto* front = new QVButton(QVLocalized("inspector.bringToFront"), QVSecondaryButtonStyle{});
    front->setObjectName(QStringLiteral("inspector.mark.bringToFront"));
    auto* back = new QVButton(QVLocalized("inspector.sendToBack"), QVSecondaryButtonStyle{});
    back->setObjectName(QStringLiteral("inspector.mark.sendToBack"));
    orderRow->addWidget(front);
    orderRow->addWidget(back);
    orderRow->addStretch(1);
    order->addLayout(orderRow);
    order->addWidget(InspectorWidgets::wrappedText(QVLocalized("inspector.layer.hint"), QVColor::textMuted));
    connect(front, &QAbstractButton::clicked, this, [this] { m_model.bringSelectedAnnotationToFront(); });
    connect(back, &QAbstractButton::clicked, this, [this] { m_model.sendSelectedAnnotationToBack(); });
}

bool MarkInspector::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_text) {
        if (event->type() == QEvent::FocusOut) {
            // Another window coming forward, or a menu opening, is no end of the typing.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_model.endTextEditing();
        } else if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape
                   && m_model.editingTextMarkID()) {
            endTextEditing();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Return and Escape end the typing: the field lets go of the keys.
void MarkInspector::endTextEditing()
{
    m_text->clearFocus();
    m_model.endTextEditing();
}

void MarkInspector::setContent(const MarkContent& content)
{
    m_content = content;
    const Annotation& mark = content.mark;
    m_header->setTitle(content.header);

    m_textSection->setVisible(content.textField.has_value());
    if (content.textField) {
        m_textLabel->setTitle(content.textField->label);
        m_text->setAccessibleName(content.textField->label);
        m_text->setPlaceholderText(content.textField->placeholder);
        InspectorWidgets::showText(*m_text, mark.text);
        m_badgeHint->setVisible(content.textField->hint.has_value());
    }
    m_fontSizeSection->setVisible(content.fontSize.has_value());
    if (content.fontSize)
        m_fontSize->setContinuousRange(content.fontSize->lower, content.fontSize->upper, content.fontSize->value);
    m_fontSizeText->setText(content.fontSizeText);

    m_privacyReview->setVisible(content.awaitsPrivacyReview);
    m_swatches->setSelected(mark.colorHex);

    m_weightSection->setVisible(content.showsLineWidth);
    {
        const QSignalBlocker quiet(m_weight);
        m_weight->setValue(lineWidthSliderPosition(mark.lineWidth));
    }
    m_weightText->setText(content.lineWidthText);
    m_fill->setVisible(content.showsFill);
    m_fill->setChecked(mark.isFilled);
}

} // namespace qv
