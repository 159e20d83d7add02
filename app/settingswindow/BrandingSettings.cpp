#include "BrandingSettings.h"

#include "AppSettings.h"
#include "QVButton.h"
#include "QVFocusMark.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLinkButton.h"
#include "QVLocalized.h"
#include "QVSwatch.h"
#include "QVSwitch.h"
#include "SettingsAlert.h"
#include "SettingsControlRow.h"
#include "SettingsGroup.h"
#include "SettingsPickers.h"
#include "QVSurface.h"
#include "SettingsTextField.h"
#include "SharedBrandPreset.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>

namespace qv {

namespace {

constexpr int controlWidth = 220;

QLineEdit* textField(const QString& placeholder, const QString& objectName, const QString& accessibleName,
                     QWidget** field)
{
    auto* made = new SettingsTextField(placeholder);
    made->lineEdit()->setObjectName(objectName);
    made->lineEdit()->setAccessibleName(accessibleName);
    *field = made;
    return made->lineEdit();
}

// Keeps a text field and a text setting in step; the field writes at every keystroke.
void bindText(QLineEdit* field, AppSettings& settings, QString (AppSettings::*read)() const,
              void (AppSettings::*write)(const QString&), void (AppSettings::*announce)(const QString&))
{
    field->setText((settings.*read)());
    QObject::connect(field, &QLineEdit::textEdited, &settings, [&settings, write](const QString& text) {
        (settings.*write)(text);
    });
    QObject::connect(&settings, announce, field, [field](const QString& text) {
        if (field->text() != text)
            field->setText(text);
    });
}

template <class E>
QComboBox* enumMenu(const QString& objectName)
{
    auto* menu = new QComboBox;
    menu->setObjectName(objectName);
    for (const E value : allCases<E>())
        menu->addItem(displayName(value));
    menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return menu;
}

} // namespace

BrandingSettings::BrandingSettings(AppSettings& settings, SettingsDialogs dialogs, QWidget* parent)
    : SettingsPane(parent)
    , m_settings(settings)
    , m_dialogs(std::move(dialogs))
{
    buildFormat();
    buildLayout();
    buildBrand();
    buildPresets();
    connect(&settings, &AppSettings::defaultExportFormatChanged, this, &BrandingSettings::followFormat);
    connect(&settings, &AppSettings::pageLayoutChanged, this, &BrandingSettings::followLayout);
    connect(&settings, &AppSettings::brandLogoPNGChanged, this, &BrandingSettings::followLogo);
    connect(&settings, &AppSettings::brandAccentHexChanged, this, &BrandingSettings::followAccent);
    followFormat();
    followLayout();
    followLogo();
    followAccent();
}

void BrandingSettings::buildFormat()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.export.defaultFormat")));
    // Every format but the one without a writer.
    SettingsPickers::Choices<ExportFormat> choices;
    for (const ExportFormat format : allCases<ExportFormat>()) {
        if (format != ExportFormat::notion)
            choices.emplace_back(format, displayName(format));
    }
    m_format = SettingsPickers::segments(choices, m_settings, &AppSettings::defaultExportFormat,
                                         &AppSettings::setDefaultExportFormat, &AppSettings::defaultExportFormatChanged);
    m_format->setObjectName(QStringLiteral("settings.branding.format"));
    m_formatRow = new SettingsControlRow(QVLocalized(QStringLiteral("settings.export.defaultFormat")), {},
                                         controlWidth, m_format);
    group->addWidget(m_formatRow);
    addWidget(group);
}

void BrandingSettings::buildLayout()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.layout")));
    m_preset = new QComboBox;
    m_preset->setObjectName(QStringLiteral("settings.branding.layoutPreset"));
    m_preset->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_presetRow = new SettingsControlRow(QVLocalized(QStringLiteral("settings.layout.preset")), {},
                                         controlWidth, m_preset);
    group->addWidget(m_presetRow);
    connect(m_preset, &QComboBox::activated, this, [this](int index) {
        const auto presets = allCases<PDFLayoutPreset>();
        // The custom entry only shows the layout as it is.
        if (index >= 0 && std::size_t(index) < presets.size())
            BrandPresets::applyLayoutPreset(m_settings, presets[std::size_t(index)]);
    });

    m_paper = enumMenu<PaperSize>(QStringLiteral("settings.branding.paper"));
    group->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.layout.paper")),
                                            QVLocalized(QStringLiteral("settings.layout.pdfOnly")), controlWidth, m_paper));
    connect(m_paper, &QComboBox::activated, this, [this](int index) {
        PageLayout layout = m_settings.pageLayout();
        layout.paper = allCases<PaperSize>()[std::size_t(index)];
        m_settings.setPageLayout(layout);
    });
    m_density = enumMenu<PageDensity>(QStringLiteral("settings.branding.density"));
    m_densityRow = new SettingsControlRow(QVLocalized(QStringLiteral("settings.layout.density")), {},
                                          controlWidth, m_density);
    group->addWidget(m_densityRow);
    connect(m_density, &QComboBox::activated, this, [this](int index) {
        PageLayout layout = m_settings.pageLayout();
        layout.density = allCases<PageDensity>()[std::size_t(index)];
        m_settings.setPageLayout(layout);
    });
    m_cover = new QVSwitch;
    m_cover->setObjectName(QStringLiteral("settings.branding.cover"));
    group->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.layout.cover")),
                                            QVLocalized(QStringLiteral("settings.layout.cover.hint")), controlWidth,
                                            m_cover));
    connect(m_cover, &QAbstractButton::toggled, this, [this](bool on) {
        PageLayout layout = m_settings.pageLayout();
        layout.includesCover = on;
        m_settings.setPageLayout(layout);
    });
    addWidget(group);
}

void BrandingSettings::buildBrand()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.brand")));
    QWidget* field = nullptr;
    const QString nameTitle = QVLocalized(QStringLiteral("settings.brand.name"));
    bindText(textField(QVLocalized(QStringLiteral("exportSheet.brand.placeholder")), QStringLiteral("settings.branding.name"),
                       nameTitle, &field),
             m_settings, &AppSettings::brandName, &AppSettings::setBrandName, &AppSettings::brandNameChanged);
    group->addWidget(new SettingsControlRow(nameTitle, QVLocalized(QStringLiteral("settings.brand.name.hint")),
                                            controlWidth, field));
    // "Logo" is the same word in every language of the program.
    group->addWidget(new SettingsControlRow(QStringLiteral("Logo"), QVLocalized(QStringLiteral("settings.brand.logo.hint")),
                                            controlWidth, makeLogoControl()));
    group->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.brand.accent")),
                                            QVLocalized(QStringLiteral("settings.brand.accent.hint")), controlWidth,
                                            makeAccentControl()));
    const QString footerTitle = QVLocalized(QStringLiteral("settings.brand.footer"));
    bindText(textField(QVLocalized(QStringLiteral("settings.brand.footer.placeholder")),
                       QStringLiteral("settings.branding.footer"), footerTitle, &field),
             m_settings, &AppSettings::brandFooterNote, &AppSettings::setBrandFooterNote,
             &AppSettings::brandFooterNoteChanged);
    group->addWidget(new SettingsControlRow(footerTitle, QVLocalized(QStringLiteral("settings.brand.footer.hint")),
                                            controlWidth, field));
    const QString watermarkTitle = QVLocalized(QStringLiteral("settings.brand.watermark.text"));
    bindText(textField(QVLocalized(QStringLiteral("settings.brand.watermark.text.placeholder")),
                       QStringLiteral("settings.branding.watermarkText"), watermarkTitle, &field),
             m_settings, &AppSettings::documentWatermarkText, &AppSettings::setDocumentWatermarkText,
             &AppSettings::documentWatermarkTextChanged);
    group->addWidget(new SettingsControlRow(
        watermarkTitle, QVLocalized(QStringLiteral("settings.brand.watermark.text.hint")), controlWidth, field));
    auto* watermark = new QVSwitch;
    watermark->setObjectName(QStringLiteral("settings.branding.watermark"));
    watermark->setChecked(m_settings.includesDocumentWatermark());
    connect(watermark, &QAbstractButton::toggled, &m_settings, &AppSettings::setIncludesDocumentWatermark);
    connect(&m_settings, &AppSettings::includesDocumentWatermarkChanged, watermark, [watermark](bool on) {
        const QSignalBlocker quiet(watermark);
        watermark->setChecked(on);
    });
    group->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.brand.watermark")),
                                            QVLocalized(QStringLiteral("settings.brand.watermark.hint")), controlWidth,
                                            watermark));
    addWidget(group);
}

void BrandingSettings::buildPresets()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.brand.preset")));
    auto* buttons = new QWidget;
    auto* line = new QHBoxLayout(buttons);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    auto* importButton = new QVButton(QVLocalized(QStringLiteral("settings.brand.preset.import")), QVSecondaryButtonStyle{});
    importButton->setSymbol(QStringLiteral("square.and.arrow.down"));
    importButton->setObjectName(QStringLiteral("settings.branding.importPreset"));
    auto* exportButton = new QVButton(QVLocalized(QStringLiteral("settings.brand.preset.export")), QVSecondaryButtonStyle{});
    exportButton->setSymbol(QStringLiteral("square.and.arrow.up"));
    exportButton->setObjectName(QStringLiteral("settings.branding.exportPreset"));
    line->addStretch(1);
    line->addWidget(importButton);
    line->addWidget(exportButton);
    group->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.brand.preset.shared")),
                                            QVLocalized(QStringLiteral("settings.brand.preset.hint")), 260, buttons));
    connect(importButton, &QPushButton::clicked, this, &BrandingSettings::importPreset);
    connect(exportButton, &QPushButton::clicked, this, &BrandingSettings::exportPreset);
    addWidget(group);
}

QWidget* BrandingSettings::makeLogoControl()
{
    auto* control = new QWidget;
    auto* column = new QVBoxLayout(control);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    auto* preview = new QVSurface(QVSurface::card(7));
    preview->setFixedWidth(controlWidth);
    preview->setMinimumHeight(48);
    auto* previewLine = new QHBoxLayout(preview);
    previewLine->setContentsMargins(10, 8, 10, 8);
    m_logoPreview = new QVLabel(QString(), QVFont::meta(), QVColor::textMuted);
    m_logoPreview->setObjectName(QStringLiteral("settings.branding.logoPreview"));
    previewLine->addWidget(m_logoPreview);
    previewLine->addStretch(1);
    column->addWidget(preview, 0, Qt::AlignRight);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    auto* choose = new QVButton(QVLocalized(QStringLiteral("settings.brand.logo.choose")));
    choose->setObjectName(QStringLiteral("settings.branding.chooseLogo"));
    m_removeLogo = new QVButton(QVLocalized(QStringLiteral("settings.brand.logo.remove")));
    m_removeLogo->setObjectName(QStringLiteral("settings.branding.removeLogo"));
    buttons->addWidget(choose);
    buttons->addWidget(m_removeLogo);
    column->addLayout(buttons);
    connect(choose, &QPushButton::clicked, this, &BrandingSettings::chooseLogo);
    // A failed removal keeps the logo; the settings remember the failure for Save.
    connect(m_removeLogo, &QPushButton::clicked, this, [this] { m_settings.setBrandLogo(std::nullopt); });
    return control;
}

QWidget* BrandingSettings::makeAccentControl()
{
    auto* control = new QVSurface(QVSurface::card(7));
    control->setFixedWidth(controlWidth);
    auto* line = new QHBoxLayout(control);
    // The colour well keeps the focus mark's room around it, which the margins leave out.
    line->setContentsMargins(10 - int(QVFocusMark::margin), 7 - int(QVFocusMark::margin), 10, 7 - int(QVFocusMark::margin));
    line->setSpacing(8);
    auto* swatch = new QVSwatch(QColor(), QVLocalized(QStringLiteral("settings.brand.accent")), QVSwatch::Shape::well);
    swatch->setObjectName(QStringLiteral("settings.branding.accent"));
    m_swatch = swatch;
    line->addWidget(swatch);
    m_accentText = new QVLabel(QString(), QVFont::monospaced(11), QVColor::textSecondary);
    m_accentText->setObjectName(QStringLiteral("settings.branding.accentText"));
    line->addWidget(m_accentText);
    m_defaultAccent = new QVLinkButton(QVLocalized(QStringLiteral("settings.brand.default")));
    m_defaultAccent->setObjectName(QStringLiteral("settings.branding.defaultAccent"));
    line->addWidget(m_defaultAccent);
    line->addStretch(1);
    connect(swatch, &QAbstractButton::clicked, this, [this] {
        if (!m_dialogs.chooseColor)
            return;
        const ColorComponents current = m_settings.brandKit().accentComponents();
        const QColor start = QColor::fromRgbF(float(current.red), float(current.green), float(current.blue));
        if (const std::optional<QColor> chosen = m_dialogs.chooseColor(window(), start))
            m_settings.setBrandAccentHex(BrandPresets::hexText(*chosen));
    });
    connect(m_defaultAccent, &QAbstractButton::clicked, this, [this] { m_settings.setBrandAccentHex(QString()); });
    return control;
}

void BrandingSettings::chooseLogo()
{
    if (!m_dialogs.chooseLogo)
        return;
    m_dialogs.chooseLogo(window(), [this, guard = QPointer(this)](std::optional<QString> path) {
        if (!guard || !path)
            return;
        if (const std::optional<QByteArray> png = BrandPresets::logoPNG(*path))
            m_settings.setBrandLogo(*png);
    });
}

void BrandingSettings::exportPreset()
{
    if (!m_dialogs.choosePresetDestination)
        return;
    const QString proposed = QVLocalized(QStringLiteral("settings.brand.preset.defaultName")) + QLatin1Char('.')
        + QLatin1String(SharedBrandPreset::fileExtension);
    m_dialogs.choosePresetDestination(window(), proposed, [this, guard = QPointer(this)](std::optional<QString> path) {
        if (guard && path)
            showNotice(BrandPresets::exportPreset(m_settings, *path));
    });
}

void BrandingSettings::importPreset()
{
    if (!m_dialogs.choosePresetSource)
        return;
    m_dialogs.choosePresetSource(window(), [this, guard = QPointer(this)](std::optional<QString> path) {
        if (guard && path)
            showNotice(BrandPresets::importPreset(m_settings, *path));
    });
}

void BrandingSettings::showNotice(const BrandPresetNotice& notice)
{
    SettingsAlert::open(this, QStringLiteral("settings.branding.presetNotice"),
                        QVLocalized(notice.succeeded ? QStringLiteral("settings.brand.preset.success.title")
                                                     : QStringLiteral("settings.brand.preset.failure.title")),
                        notice.message, {{QVLocalized(QStringLiteral("common.done")), QMessageBox::AcceptRole}});
}

void BrandingSettings::followFormat()
{
    m_formatRow->setHint(summary(m_settings.defaultExportFormat()));
}

void BrandingSettings::followLayout()
{
    const PageLayout layout = m_settings.pageLayout();
    const std::optional<PDFLayoutPreset> matching = matchingPreset(layout);
    {
        const QSignalBlocker quiet(m_preset);
        m_preset->clear();
        for (const PDFLayoutPreset preset : allCases<PDFLayoutPreset>())
            m_preset->addItem(displayName(preset));
        if (!matching)
            m_preset->addItem(QVLocalized(QStringLiteral("layoutPreset.custom")));
        m_preset->setCurrentIndex(matching ? int(*matching) : m_preset->count() - 1);
    }
    m_presetRow->setHint(matching ? summary(*matching) : QVLocalized(QStringLiteral("layoutPreset.custom.summary")));
    {
        const QSignalBlocker quietPaper(m_paper);
        const QSignalBlocker quietDensity(m_density);
        const QSignalBlocker quietCover(m_cover);
        m_paper->setCurrentIndex(int(layout.paper));
        m_density->setCurrentIndex(int(layout.density));
        m_cover->setChecked(layout.includesCover);
    }
    m_densityRow->setHint(summary(layout.density));
}

void BrandingSettings::followLogo()
{
    const std::optional<QByteArray>& logo = m_settings.brandLogoPNG();
    QImage picture;
    if (logo)
        picture.loadFromData(*logo);
    if (picture.isNull()) {
        m_logoPreview->setPixmap(QPixmap());
        m_logoPreview->setText(QVLocalized(QStringLiteral("settings.notSet")));
    } else {
        const double ratio = devicePixelRatioF();
        QImage shown = picture.scaled(QSize(160, 28) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        shown.setDevicePixelRatio(ratio);
        m_logoPreview->setPixmap(QPixmap::fromImage(shown));
    }
    m_removeLogo->setVisible(logo.has_value());
}

void BrandingSettings::followAccent()
{
    const ColorComponents accent = m_settings.brandKit().accentComponents();
    m_swatch->setColor(
        QColor::fromRgbF(float(accent.red), float(accent.green), float(accent.blue)));
    m_accentText->setText(m_settings.brandKit().accentCSSHex());
    m_defaultAccent->setVisible(!m_settings.brandAccentHex().isEmpty());
}

} // namespace qv
