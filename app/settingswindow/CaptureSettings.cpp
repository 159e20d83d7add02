#include "CaptureSettings.h"

#include "AppSettings.h"
#include "QVButton.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "SettingsControlRow.h"
#include "SettingsGroup.h"
#include "SettingsPickers.h"
#include "SettingsText.h"
#include "SettingsToggle.h"

#include <QBoxLayout>
#include <QPushButton>

#include <cmath>

namespace qv {

namespace {

template <class E>
SettingsPickers::Choices<E> allChoices()
{
    SettingsPickers::Choices<E> choices;
    for (const E value : allCases<E>())
        choices.emplace_back(value, displayName(value));
    return choices;
}

} // namespace

CaptureSettings::CaptureSettings(AppSettings& settings, RegionSelection selectRegion, QWidget* parent)
    : SettingsPane(parent)
    , m_settings(settings)
{
    auto* defaults = new SettingsGroup(QVLocalized(QStringLiteral("settings.capture.defaults")));
    QComboBox* mode = SettingsPickers::menu(allChoices<CaptureMode>(), settings, &AppSettings::defaultMode,
                                            &AppSettings::setDefaultMode, &AppSettings::defaultModeChanged);
    mode->setObjectName(QStringLiteral("settings.capture.mode"));
    mode->setFixedWidth(180);
    defaults->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.capture.mode")), {}, 180, mode));
    QComboBox* target = SettingsPickers::menu(allChoices<CaptureTarget>(), settings, &AppSettings::defaultTarget,
                                              &AppSettings::setDefaultTarget, &AppSettings::defaultTargetChanged);
    target->setObjectName(QStringLiteral("settings.capture.target"));
    target->setFixedWidth(180);
    defaults->addWidget(
        new SettingsControlRow(QVLocalized(QStringLiteral("settings.capture.target")), {}, 180, target));

    auto* region = new QWidget;
    auto* regionLine = new QHBoxLayout(region);
    regionLine->setContentsMargins(0, 0, 0, 0);
    regionLine->setSpacing(8);
    m_regionSummary = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    m_regionSummary->setObjectName(QStringLiteral("settings.capture.regionSummary"));
    regionLine->addStretch(1);
    regionLine->addWidget(m_regionSummary);
    if (selectRegion) {
        auto* choose = new QVButton(QVLocalized(QStringLiteral("settings.capture.region.choose")));
        choose->setObjectName(QStringLiteral("settings.capture.chooseRegion"));
        regionLine->addWidget(choose);
        connect(choose, &QPushButton::clicked, this, [&settings, selectRegion] {
            selectRegion(settings.defaultRegion(), [&settings](const std::optional<QRectF>& chosen) {
                if (chosen)
                    settings.setDefaultRegion(chosen);
            });
        });
    }
    m_regionRow = new SettingsControlRow(QVLocalized(QStringLiteral("settings.capture.region")), {}, 280, region);
    defaults->addWidget(m_regionRow);
    m_regionHint = SettingsText::hint(QVLocalized(QStringLiteral("settings.capture.region.hint")));
    defaults->addWidget(m_regionHint);
    defaults->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.capture.defaults.hint"))));
    addWidget(defaults);

    auto* steps = new SettingsGroup(QVLocalized(QStringLiteral("settings.capture.steps")));
    auto* merge = new SettingsToggle(QVLocalized(QStringLiteral("captureSheet.merge")),
                                     QVLocalized(QStringLiteral("settings.merge.hint")));
    merge->setObjectName(QStringLiteral("settings.capture.merge"));
    merge->bind(settings, &AppSettings::mergeKeystrokes, &AppSettings::setMergeKeystrokes,
                &AppSettings::mergeKeystrokesChanged);
    steps->addWidget(merge);
    auto* highlight = new SettingsToggle(QVLocalized(QStringLiteral("captureSheet.highlight")),
                                         QVLocalized(QStringLiteral("settings.highlight.hint")));
    highlight->setObjectName(QStringLiteral("settings.capture.highlight"));
    highlight->bind(settings, &AppSettings::highlightClicks, &AppSettings::setHighlightClicks,
                    &AppSettings::highlightClicksChanged);
    steps->addWidget(highlight);
    addWidget(steps);

    connect(&settings, &AppSettings::defaultTargetChanged, this, &CaptureSettings::followTarget);
    connect(&settings, &AppSettings::defaultRegionChanged, this, &CaptureSettings::followTarget);
    followTarget();
}

QString CaptureSettings::regionSummary(const std::optional<QRectF>& region)
{
    if (!region)
        return QVLocalized(QStringLiteral("settings.notSet"));
    const auto whole = [](double length) { return QString::number(qint64(std::trunc(std::abs(length)))); };
    return whole(region->width()) + QStringLiteral(" × ") + whole(region->height());
}

void CaptureSettings::followTarget()
{
    const bool showsRegion = m_settings.defaultTarget() == CaptureTarget::region;
    m_regionRow->setVisible(showsRegion);
    m_regionHint->setVisible(showsRegion);
    m_regionSummary->setText(regionSummary(m_settings.defaultRegion()));
}

} // namespace qv
