#include "ExportSheet.h"

#include "QVButton.h"
#include "QVChoiceTile.h"
#include "QVRadioGroup.h"
#include "QVColor.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSectionLabel.h"
#include "QVSegmentedControl.h"
#include "QVSwitch.h"
#include "common/SheetBody.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qv {

namespace {

QVLabel* metaText(const QString& text, QVDynamicColor color, QWidget* parent = nullptr)
{
    auto* label = new QVLabel(text, QVFont::meta(), color, parent);
    label->setWordWrap(true);
    return label;
}

QWidget* section(const QString& title, QVBoxLayout*& layout)
{
    auto* widget = new QWidget;
    layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new QVSectionLabel(title));
    return widget;
}

// A symbol beside a line of secondary meta text.
QWidget* symbolLine(const QString& symbol, QVLabel* text)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(new QVSymbolView(symbol, 11, QVColor::textSecondary), 0, Qt::AlignTop);
    layout->addWidget(text, 1);
    return row;
}

QLineEdit* textField(const QString& placeholder, const QString& text)
{
    auto* field = new QLineEdit(text);
    field->setPlaceholderText(placeholder);
    field->setAccessibleName(placeholder);
    field->setFont(QVFont::text(12.5, QFont::Normal));
    return field;
}

} // namespace

ExportSheet::ExportSheet(ExportChoices choices, ExportSheetFacts facts, Callbacks callbacks, QWidget* window)
    : SheetDialog(QStringLiteral("exportSheet"), window), m_state(std::move(choices), std::move(facts)), m_callbacks(std::move(callbacks))
{
    setAccessibleName(QVLocalized("exportSheet.title"));
    setFixedWidth(sheetWidth);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHead());
    layout->addWidget(new QVDivider(QVColor::border));
    // The height follows the sections shown; where the screen has no room for them, they scroll.
    m_body = new SheetBody(buildSections());
    layout->addWidget(m_body);
    layout->addWidget(new QVDivider(QVColor::border));
    layout->addWidget(buildActions());
    refresh();
}

QScrollArea* ExportSheet::body() const
{
    return m_body;
}

void ExportSheet::reject()
{
    if (m_callbacks.onCancel)
        m_callbacks.onCancel();
}

QWidget* ExportSheet::buildHead()
{
    auto* head = new QWidget;
    head->setFixedWidth(sheetWidth);
    auto* layout = new QVBoxLayout(head);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(3);
    layout->addWidget(new QVLabel(QVLocalized("exportSheet.title"), QVFont::sheetTitle(), QVColor::text));
    auto* subtitle = new QVLabel(QVLocalized("exportSheet.subtitle"), QVFont::text(11.5, QFont::Normal),
                                 QVColor::textSecondary);
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);
    return head;
}

QWidget* ExportSheet::buildSections()
{
    auto* sections = new QWidget;
    auto* layout = new QVBoxLayout(sections);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(20);
    layout->addWidget(buildFormatSection());
    layout->addWidget(buildLayoutPresetSection());
    layout->addWidget(buildRangeSection());
    layout->addWidget(buildPrivacyReviewSection());
    layout->addWidget(buildQualitySection());
    layout->addWidget(buildBrandSection());
    return sections;
}

QWidget* ExportSheet::buildFormatSection()
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = section(QVLocalized("exportSheet.format"), layout);
    auto* grid = new QGridLayout;
    grid->setSpacing(8);
    int index = 0;
    auto* formats = new QVRadioGroup(widget);
    for (const ExportFormat format : allCases<ExportFormat>()) {
        const bool implemented = isImplemented(format);
        QVChoiceTile::Content content{.symbol = systemImage(format), .title = displayName(format)};
        if (!implemented) {
            content.subtitle = QVLocalized("exportSheet.notImplemented");
            content.color = QVColor::textMuted;
        }
        auto* tile = new QVChoiceTile(content);
        tile->setObjectName(QStringLiteral("format.") + toString(format));
        tile->setEnabled(implemented);
        tile->setToolTip(implemented ? summary(format).toHtmlEscaped()
                                     : QVLocalized("exportSheet.format.unavailable", displayName(format)).toHtmlEscaped());
        connect(tile, &QAbstractButton::clicked, this, [this, format] {
            m_state.chooseFormat(format);
            refresh();
        });
        m_formatTiles[format] = tile;
        formats->add(tile);
        grid->addWidget(tile, index / 2, index % 2);
        ++index;
    }
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    m_formatSummary = metaText(QString(), QVColor::textMuted);
    layout->addWidget(m_formatSummary);
    return widget;
}

QWidget* ExportSheet::buildLayoutPresetSection()
{
    QVBoxLayout* layout = nullptr;
    m_layoutPresetSection = section(QVLocalized("exportSheet.layoutPreset"), layout);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* presets = new QVRadioGroup(m_layoutPresetSection);
    for (const PDFLayoutPreset preset : allCases<PDFLayoutPreset>()) {
        auto* button = new QVChoiceTile(QVChoiceTile::Content{
            .symbol = systemImage(preset), .title = displayName(preset), .titleSize = 11.5, .arrangement = QVChoiceTile::Arrangement::centred});
        button->setObjectName(QStringLiteral("layoutPreset.") + toString(preset));
        button->setToolTip(summary(preset).toHtmlEscaped());
        connect(button, &QAbstractButton::clicked, this, [this, preset] {
            m_state.applyPreset(preset);
            refresh();
        });
        m_presetButtons[preset] = button;
        presets->add(button);
        row->addWidget(button, 1);
    }
    layout->addLayout(row);
    m_layoutSummary = metaText(QString(), QVColor::textMuted);
    layout->addWidget(m_layoutSummary);
    return m_layoutPresetSection;
}

QWidget* ExportSheet::buildRangeSection()
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = section(QVLocalized("exportSheet.range"), layout);
    m_rangePicker = new QVSegmentedControl(
        {QVLocalized("exportSheet.range.all", m_state.facts().totalCount), QVLocalized("exportSheet.range.current")});
    m_rangePicker->setAccessibleName(QVLocalized("exportSheet.range"));
    connect(m_rangePicker, &QVSegmentedControl::activated, this, [this](int index) {
        m_state.setCurrentStepOnly(index == 1);
        refresh();
    });
    layout->addWidget(m_rangePicker);
    m_rangeHint = metaText(QString(), QVColor::textMuted);
    m_rangeHintSymbol = new QVSymbolView(QStringLiteral("eye.slash.fill"), 11, QVColor::textSecondary);
    auto* hint = new QHBoxLayout;
    hint->setSpacing(6);
    hint->addWidget(m_rangeHintSymbol, 0, Qt::AlignTop);
    hint->addWidget(m_rangeHint, 1);
    layout->addLayout(hint);
    return widget;
}

QWidget* ExportSheet::buildPrivacyReviewSection()
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = section(QVLocalized("exportSheet.privacyReview"), layout);

    m_privacyPending = new QWidget;
    auto* pending = new QVBoxLayout(m_privacyPending);
    pending->setContentsMargins(0, 0, 0, 0);
    pending->setSpacing(8);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    m_privacyPendingText = metaText(QString(), QVColor::textSecondary);
    row->addWidget(symbolLine(QStringLiteral("exclamationmark.shield.fill"), m_privacyPendingText), 1);
    row->addSpacing(8);
    m_privacyReviewButton = new QVButton(QVLocalized("exportSheet.privacyReview.open"));
    connect(m_privacyReviewButton, &QAbstractButton::clicked, this, [this] {
        if (m_callbacks.onReviewPrivacy)
            m_callbacks.onReviewPrivacy(m_state.choices().currentStepOnly);
    });
    row->addWidget(m_privacyReviewButton);
    pending->addLayout(row);
    pending->addWidget(metaText(QVLocalized("exportSheet.privacyReview.blocked"), QVColor::textMuted));
    layout->addWidget(m_privacyPending);

    m_privacyComplete = symbolLine(QStringLiteral("checkmark.shield.fill"),
                                   metaText(QVLocalized("exportSheet.privacyReview.complete"), QVColor::textSecondary));
    layout->addWidget(m_privacyComplete);
    return widget;
}

QWidget* ExportSheet::buildQualitySection()
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = section(QVLocalized("exportSheet.quality"), layout);
    QStringList titles;
    for (const ImageQuality quality : allCases<ImageQuality>())
        titles.append(displayName(quality));
    m_qualityPicker = new QVSegmentedControl(titles);
    m_qualityPicker->setAccessibleName(QVLocalized("exportSheet.quality"));
    connect(m_qualityPicker, &QVSegmentedControl::activated, this, [this](int index) {
        m_state.setQuality(allCases<ImageQuality>().at(std::size_t(index)));
        refresh();
    });
    layout->addWidget(m_qualityPicker);
    m_qualityHint = metaText(QString(), QVColor::textMuted);
    layout->addWidget(m_qualityHint);
    return widget;
}

QWidget* ExportSheet::buildBrandSection()
{
    QVBoxLayout* layout = nullptr;
    QWidget* widget = section(QVLocalized("exportSheet.brand"), layout);
    m_brandField = textField(QVLocalized("exportSheet.brand.placeholder"), m_state.choices().brandName);
    connect(m_brandField, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setBrandName(text); });
    layout->addWidget(m_brandField);

    auto* toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(8);
    m_watermarkToggle = new QVSwitch(QVLocalized("exportSheet.watermark"), QVSwitch::Size::small);
    m_watermarkToggle->setChecked(m_state.choices().includesWatermark);
    connect(m_watermarkToggle, &QAbstractButton::toggled, this, [this](bool on) {
        m_state.setIncludesWatermark(on);
        refresh();
    });
    toggleRow->addWidget(m_watermarkToggle, 0, Qt::AlignTop);
    auto* labels = new QVBoxLayout;
    labels->setSpacing(1);
    labels->addWidget(new QVLabel(QVLocalized("exportSheet.watermark"), QVFont::text(12.5, QFont::Normal), QVColor::text));
    labels->addWidget(metaText(QVLocalized("exportSheet.watermark.hint"), QVColor::textMuted));
    toggleRow->addLayout(labels, 1);
    layout->addLayout(toggleRow);

    m_watermarkField = textField(QVLocalized("exportSheet.watermark.text.placeholder"), m_state.choices().watermarkText);
    connect(m_watermarkField, &QLineEdit::textEdited, this, [this](const QString& text) { m_state.setWatermarkText(text); });
    layout->addWidget(m_watermarkField);
    return widget;
}

QWidget* ExportSheet::buildActions()
{
    auto* actions = new QWidget;
    actions->setFixedWidth(sheetWidth);
    auto* layout = new QHBoxLayout(actions);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addStretch(1);
    auto* cancel = new QVButton(QVLocalized("common.cancel"));
    cancel->setObjectName(QStringLiteral("cancelButton"));
    connect(cancel, &QAbstractButton::clicked, this, &ExportSheet::reject);
    layout->addWidget(cancel);
    m_shareButton = new QVButton(QVLocalized("exportSheet.shareWeb"));
    m_shareButton->setSymbol(QStringLiteral("square.and.arrow.up"));
    connect(m_shareButton, &QAbstractButton::clicked, this, [this] {
        if (m_state.canExport() && m_callbacks.onShare)
            m_callbacks.onShare(m_state.choices());
    });
    layout->addWidget(m_shareButton);
    m_exportButton = new QVButton(QVLocalized("exportSheet.export"), QVPrimaryButtonStyle{});
    m_exportButton->setDefault(true);
    connect(m_exportButton, &QAbstractButton::clicked, this, [this] {
        if (m_state.canExport() && m_callbacks.onExport)
            m_callbacks.onExport(m_state.choices());
    });
    layout->addWidget(m_exportButton);
    return actions;
}

void ExportSheet::refresh()
{
    const ExportChoices& choices = m_state.choices();
    for (const auto& [format, tile] : m_formatTiles)
        tile->setChecked(format == choices.format);
    m_formatSummary->setText(summary(choices.format));

    m_layoutPresetSection->setVisible(m_state.showsLayoutPresets());
    const std::optional<PDFLayoutPreset> matched = m_state.matchedPreset();
    for (const auto& [preset, button] : m_presetButtons)
        button->setChecked(matched == preset);
    m_layoutSummary->setText(m_state.layoutSummary());

    m_rangePicker->setCurrentIndex(choices.currentStepOnly ? 1 : 0);
    m_rangePicker->setEnabled(m_state.rangeChoiceIsEnabled());
    const ExportSheetState::RangeHint hint = m_state.rangeHint();
    m_rangeHintSymbol->setVisible(hint.symbol.has_value());
    m_rangeHint->setColor(hint.symbol ? QVColor::textSecondary : QVColor::textMuted);
    QString hintText = hint.text;
    if (hint.maximumLines > 0) {
        // Cut to the lines given: the title comes from outside and may be long.
        const QFontMetrics metrics(m_rangeHint->font());
        const int available = sheetWidth - 40;
        hintText = metrics.elidedText(hint.text, Qt::ElideRight, available * hint.maximumLines - metrics.averageCharWidth() * 4);
    }
    m_rangeHint->setText(hintText);
    m_rangeHint->setToolTip(hintText == hint.text ? QString() : hint.text.toHtmlEscaped());

    const int pending = m_state.rangePendingCount();
    m_privacyPending->setVisible(pending > 0);
    m_privacyComplete->setVisible(pending == 0);
    m_privacyPendingText->setText(QVLocalizedPlural("exportSheet.privacyReview.pending", pending));

    m_qualityPicker->setCurrentIndex(choices.quality == ImageQuality::high ? 1 : 0);
    m_qualityHint->setText(m_state.qualityHint());

    m_watermarkField->setEnabled(choices.includesWatermark);

    const bool canExport = m_state.canExport();
    m_shareButton->setVisible(m_state.showsShareButton());
    m_shareButton->setEnabled(canExport);
    m_exportButton->setEnabled(canExport);
    m_body->fitSheet(*this);
}

} // namespace qv
