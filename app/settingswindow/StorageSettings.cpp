#include "StorageSettings.h"

#include "AppSettings.h"
#include "ByteCountText.h"
#include "PathLabel.h"
#include "QVButton.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVStepper.h"
#include "SettingsAlert.h"
#include "SettingsControlRow.h"
#include "SettingsDateText.h"
#include "SettingsGroup.h"
#include "SettingsPickers.h"
#include "QVSurface.h"
#include "SettingsText.h"
#include "StoragePresenter.h"

#include <QAbstractButton>
#include <QBoxLayout>

#include <algorithm>

namespace qv {

namespace {

QVButton* button(const QString& title, const QString& objectName)
{
    auto* made = new QVButton(title, QVSecondaryButtonStyle{});
    made->setObjectName(objectName);
    return made;
}

QVLabel* line(const QString& objectName, QVDynamicColor color = QVColor::textSecondary)
{
    QVLabel* label = SettingsText::hint(QString(), color);
    label->setObjectName(objectName);
    return label;
}

QWidget* candidateRow(const RetentionCandidate& candidate)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("settings.storage.candidate"));
    auto* items = new QHBoxLayout(row);
    items->setContentsMargins(8, 3, 8, 3);
    items->setSpacing(8);
    auto* name = new QVLabel(candidate.name, QVFont::meta(), QVColor::text);
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    items->addWidget(name, 1);
    items->addSpacing(8);
    items->addWidget(new QVLabel(SettingsDateText::day(candidate.updatedAt), QVFont::meta(), QVColor::textMuted));
    auto* size = new QVLabel(fileSizeText(candidate.bytes), QVFont::meta(), QVColor::textSecondary);
    size->setFixedWidth(64);
    size->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    items->addWidget(size);
    return row;
}

// A retention figure's range and step.
struct Steps {
    std::int64_t minimum;
    std::int64_t maximum;
    std::int64_t step;
};
constexpr Steps daySteps{7, 730, 7};
constexpr Steps countSteps{5, 500, 5};

std::int64_t stepped(std::int64_t value, int direction, Steps steps)
{
    return std::clamp(value + direction * steps.step, steps.minimum, steps.maximum);
}

// The figure and the stepper beside it; the figure is named `objectName`, the stepper's halves by
// the two keys.
QWidget* numberStepper(QVLabel*& number, QVStepper*& stepper, const QString& objectName, const QString& fewerKey,
                       const QString& moreKey)
{
    auto* box = new QWidget;
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    number = new QVLabel(QString(), QVFont::meta(), QVColor::text); // the interface fonts' digits are of equal width
    number->setObjectName(objectName);
    stepper = new QVStepper(QVLocalized(fewerKey), QVLocalized(moreKey));
    stepper->decreaseButton()->setObjectName(objectName + QStringLiteral(".fewer"));
    stepper->increaseButton()->setObjectName(objectName + QStringLiteral(".more"));
    row->addStretch(1);
    row->addWidget(number, 0, Qt::AlignVCenter);
    row->addWidget(stepper, 0, Qt::AlignVCenter);
    return box;
}

void showFigure(QVLabel& number, QVStepper& stepper, std::int64_t value, Steps steps)
{
    number.setText(QString::number(value));
    stepper.setCanStep(value > steps.minimum, value < steps.maximum);
}

} // namespace

StorageSettings::StorageSettings(AppSettings& settings, StorageMaintenanceActions maintenance,
                                 SettingsDialogs dialogs, std::function<void(const QString&)> revealFolder,
                                 QWidget* parent)
    : SettingsPane(parent)
    , m_settings(settings)
    , m_presenter(new StoragePresenter(settings, std::move(maintenance), this))
    , m_dialogs(std::move(dialogs))
    , m_revealFolder(std::move(revealFolder))
{
    buildLocation();
    buildQuality();
    buildDisk();
    buildRetention();
    connect(&settings, &AppSettings::storageRootChanged, this, &StorageSettings::followLocation);
    connect(&settings, &AppSettings::retentionPolicyChanged, this, &StorageSettings::followPolicy);
    connect(m_presenter, &StoragePresenter::changed, this, &StorageSettings::followWork);
    followLocation();
    followPolicy();
    followWork();
}

void StorageSettings::buildLocation()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.storage.location")));
    auto* well = new QVSurface(QVSurface::well(6));
    auto* inside = new QVBoxLayout(well);
    inside->setContentsMargins(8, 8, 8, 8);
    m_path = new PathLabel(QVFont::meta(), QVColor::textSecondary, 3);
    m_path->setObjectName(QStringLiteral("settings.storage.path"));
    inside->addWidget(m_path);
    group->addWidget(well);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    QVButton* change = button(QVLocalized(QStringLiteral("settings.storage.change")), QStringLiteral("settings.storage.change"));
    buttons->addWidget(change);
    connect(change, &QPushButton::clicked, this, [this] {
        if (!m_dialogs.chooseLibraryFolder)
            return;
        m_dialogs.chooseLibraryFolder(window(), m_settings.effectiveStorageRoot(),
                                      [this, guard = QPointer(this)](std::optional<QString> folder) {
                                          if (guard && folder)
                                              m_settings.setStorageRoot(*folder);
                                      });
    });
    if (m_revealFolder) {
        QVButton* reveal = button(QVLocalized(QStringLiteral("library.reveal")), QStringLiteral("settings.storage.reveal"));
        buttons->addWidget(reveal);
        connect(reveal, &QPushButton::clicked, this, [this] { m_revealFolder(m_settings.effectiveStorageRoot()); });
    }
    m_resetLocation = button(QVLocalized(QStringLiteral("settings.storage.resetLocation")),
                             QStringLiteral("settings.storage.resetLocation"));
    buttons->addWidget(m_resetLocation);
    connect(m_resetLocation, &QPushButton::clicked, this, [this] { m_settings.setStorageRoot(std::nullopt); });
    buttons->addStretch(1);
    group->addLayout(buttons);
    group->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.storage.location.hint"))));
    addWidget(group);
}

void StorageSettings::buildQuality()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.storage.quality")));
    SettingsPickers::Choices<ImageQuality> choices;
    for (const ImageQuality quality : allCases<ImageQuality>())
        choices.emplace_back(quality, displayName(quality));
    QVSegmentedControl* picker = SettingsPickers::segments(choices, m_settings, &AppSettings::imageQuality,
                                                        &AppSettings::setImageQuality, &AppSettings::imageQualityChanged);
    picker->setObjectName(QStringLiteral("settings.storage.quality"));
    group->addWidget(picker);
    m_qualitySummary = line(QStringLiteral("settings.storage.qualitySummary"), QVColor::textMuted);
    group->addWidget(m_qualitySummary);
    const auto showSummary = [this] { m_qualitySummary->setText(summary(m_settings.imageQuality())); };
    connect(&m_settings, &AppSettings::imageQualityChanged, this, showSummary);
    showSummary();
    addWidget(group);
}

void StorageSettings::buildDisk()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.storage.disk")));
    m_notMeasured = line(QStringLiteral("settings.storage.notMeasured"), QVColor::textMuted);
    group->addWidget(m_notMeasured);
    m_figures = new QWidget;
    auto* figures = new QVBoxLayout(m_figures);
    figures->setContentsMargins(0, 0, 0, 0);
    figures->setSpacing(12);
    m_librarySize = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    m_librarySize->setObjectName(QStringLiteral("settings.storage.librarySize"));
    figures->addWidget(
        new SettingsControlRow(QVLocalized(QStringLiteral("settings.storage.librarySize")), {}, 300, m_librarySize));
    m_reclaimable = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    m_reclaimable->setObjectName(QStringLiteral("settings.storage.reclaimable"));
    figures->addWidget(
        new SettingsControlRow(QVLocalized(QStringLiteral("settings.storage.reclaimable")), {}, 300, m_reclaimable));
    group->addWidget(m_figures);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_measure = button(QString(), QStringLiteral("settings.storage.measure"));
    m_prune = button(QVLocalized(QStringLiteral("settings.storage.prune")), QStringLiteral("settings.storage.prune"));
    buttons->addWidget(m_measure);
    buttons->addWidget(m_prune);
    buttons->addStretch(1);
    group->addLayout(buttons);
    connect(m_measure, &QPushButton::clicked, m_presenter, &StoragePresenter::measure);
    connect(m_prune, &QPushButton::clicked, m_presenter, &StoragePresenter::prune);
    m_pruneSummary = line(QStringLiteral("settings.storage.pruneSummary"));
    group->addWidget(m_pruneSummary);
    group->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.storage.orphans.hint"))));
    m_skipped = line(QStringLiteral("settings.storage.skipped"), QVColor::textMuted);
    group->addWidget(m_skipped);
    addWidget(group);
}

void StorageSettings::buildRetention()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.retention")));
    QStringList modes;
    for (const RetentionPolicy::Mode mode : allCases<RetentionPolicy::Mode>())
        modes.append(displayName(mode));
    auto* picker = new QVSegmentedControl(modes);
    picker->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    picker->setObjectName(QStringLiteral("settings.storage.retentionMode"));
    group->addWidget(picker);
    connect(picker, &QVSegmentedControl::activated, this, [this](int index) {
        RetentionPolicy policy = m_settings.retentionPolicy();
        policy.mode = allCases<RetentionPolicy::Mode>()[std::size_t(index)];
        m_settings.setRetentionPolicy(policy);
    });
    connect(&m_settings, &AppSettings::retentionPolicyChanged, picker,
            [picker](const RetentionPolicy& policy) { picker->setCurrentIndex(int(policy.mode)); });
    picker->setCurrentIndex(int(m_settings.retentionPolicy().mode));

    m_daysRow = new SettingsControlRow(QVLocalized(QStringLiteral("settings.retention.days")), {}, 120,
                                       numberStepper(m_days, m_daysStepper, QStringLiteral("settings.storage.days"),
                                                     QStringLiteral("settings.retention.days.fewer"),
                                                     QStringLiteral("settings.retention.days.more")));
    group->addWidget(m_daysRow);
    m_countRow = new SettingsControlRow(QVLocalized(QStringLiteral("settings.retention.count")), {}, 120,
                                        numberStepper(m_count, m_countStepper, QStringLiteral("settings.storage.count"),
                                                      QStringLiteral("settings.retention.count.fewer"),
                                                      QStringLiteral("settings.retention.count.more")));
    group->addWidget(m_countRow);
    connect(m_daysStepper, &QVStepper::stepped, this, [this](int direction) {
        const RetentionPolicy current = m_settings.retentionPolicy();
        m_settings.setRetentionPolicy(RetentionPolicy(current.mode, stepped(current.days, direction, daySteps), current.count));
    });
    connect(m_countStepper, &QVStepper::stepped, this, [this](int direction) {
        const RetentionPolicy current = m_settings.retentionPolicy();
        m_settings.setRetentionPolicy(
            RetentionPolicy(current.mode, current.days, stepped(current.count, direction, countSteps)));
    });
    m_policySummary = line(QStringLiteral("settings.storage.policySummary"), QVColor::textMuted);
    group->addWidget(m_policySummary);

    m_manual = new QWidget;
    auto* manual = new QVBoxLayout(m_manual);
    manual->setContentsMargins(0, 0, 0, 0);
    manual->setSpacing(12);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    m_find = button(QVLocalized(QStringLiteral("settings.retention.find")), QStringLiteral("settings.storage.find"));
    m_delete = button(QString(), QStringLiteral("settings.storage.delete"));
    buttons->addWidget(m_find);
    buttons->addWidget(m_delete);
    buttons->addStretch(1);
    manual->addLayout(buttons);
    connect(m_find, &QPushButton::clicked, m_presenter, &StoragePresenter::findCandidates);
    connect(m_delete, &QPushButton::clicked, this, &StorageSettings::confirmDeletion);
    auto* well = new QVSurface(QVSurface::well(6));
    m_candidateList = well;
    m_candidateList->setObjectName(QStringLiteral("settings.storage.candidates"));
    m_candidateRows = new QVBoxLayout(well);
    m_candidateRows->setContentsMargins(0, 4, 0, 4);
    m_candidateRows->setSpacing(0);
    manual->addWidget(well);
    m_noCandidates = line(QStringLiteral("settings.storage.noCandidates"));
    m_noCandidates->setText(QVLocalized(QStringLiteral("settings.retention.none")));
    manual->addWidget(m_noCandidates);
    m_deletionSummary = line(QStringLiteral("settings.storage.deletionSummary"));
    manual->addWidget(m_deletionSummary);
    group->addWidget(m_manual);
    group->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.retention.manualOnly"))));
    addWidget(group);
}

void StorageSettings::followLocation()
{
    m_path->setPath(m_settings.effectiveStorageRoot());
    m_resetLocation->setVisible(m_settings.storageRoot().has_value());
}

void StorageSettings::followPolicy()
{
    const RetentionPolicy policy = m_settings.retentionPolicy();
    showFigure(*m_days, *m_daysStepper, policy.days, daySteps);
    showFigure(*m_count, *m_countStepper, policy.count, countSteps);
    m_daysRow->setVisible(policy.mode == RetentionPolicy::Mode::byAge);
    m_countRow->setVisible(policy.mode == RetentionPolicy::Mode::byCount);
    m_policySummary->setText(policy.summary());
    m_manual->setVisible(policy.mode != RetentionPolicy::Mode::keepEverything);
}

void StorageSettings::followWork()
{
    const StoragePresenter& work = *m_presenter;
    const std::optional<StorageReport>& report = work.report();
    m_notMeasured->setVisible(!report);
    m_notMeasured->setText(QVLocalized(work.isWorking() ? QStringLiteral("settings.storage.measuring")
                                                        : QStringLiteral("settings.storage.notMeasured")));
    m_figures->setVisible(report.has_value());
    if (report) {
        m_librarySize->setText(QVLocalizedPlural(QStringLiteral("settings.storage.librarySize.value"), report->sessionCount,
                                                 fileSizeText(report->totalBytes), report->sessionCount));
        if (report->orphanFileCount < 1) {
            m_reclaimable->setText(QVLocalized(QStringLiteral("settings.storage.reclaimable.none")));
            m_reclaimable->setColor(QVColor::textSecondary);
        } else {
            m_reclaimable->setText(QVLocalizedPlural(QStringLiteral("settings.storage.reclaimable.value"),
                                                     report->orphanFileCount, fileSizeText(report->orphanBytes),
                                                     report->orphanFileCount));
            m_reclaimable->setColor(QVColor::text);
        }
    }
    m_measure->setText(QVLocalized(report ? QStringLiteral("settings.storage.measureAgain")
                                          : QStringLiteral("settings.storage.measure")));
    m_measure->setEnabled(!work.isWorking());
    m_prune->setEnabled(work.canPrune());
    m_pruneSummary->setText(work.lastPruneSummary().value_or(QString()));
    m_pruneSummary->setVisible(work.lastPruneSummary().has_value());
    m_skipped->setVisible(report && report->skippedSessionCount > 0);
    if (report)
        m_skipped->setText(QVLocalizedPlural(QStringLiteral("settings.storage.skipped"), report->skippedSessionCount));

    const std::vector<RetentionCandidate>& candidates = work.candidates();
    m_find->setEnabled(!work.isWorking());
    m_delete->setVisible(!candidates.empty());
    m_delete->setEnabled(!work.isWorking());
    m_delete->setText(QVLocalizedPlural(QStringLiteral("settings.retention.delete"), qsizetype(candidates.size())));
    while (QLayoutItem* item = m_candidateRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        m_candidateRows->addWidget(candidateRow(candidates[i]));
        if (i + 1 < candidates.size())
            m_candidateRows->addWidget(new QVDivider(QVColor::border));
    }
    m_candidateList->setVisible(!candidates.empty());
    m_noCandidates->setVisible(candidates.empty() && work.hasCheckedCandidates());
    m_deletionSummary->setText(work.lastDeletionSummary().value_or(QString()));
    m_deletionSummary->setVisible(work.lastDeletionSummary().has_value());
}

void StorageSettings::confirmDeletion()
{
    const qsizetype count = qsizetype(m_presenter->candidates().size());
    SettingsAlert::open(this, QStringLiteral("settings.storage.deleteConfirmation"),
                        QVLocalizedPlural(QStringLiteral("settings.retention.confirm.title"), count),
                        QVLocalized(QStringLiteral("settings.retention.confirm.message"),
                                    fileSizeText(m_presenter->candidateBytes())),
                        {{QVLocalized(QStringLiteral("common.cancel")), QMessageBox::RejectRole},
                         {QVLocalized(QStringLiteral("library.delete")), QMessageBox::DestructiveRole,
                          [presenter = QPointer(m_presenter)] {
                              if (presenter)
                                  presenter->deleteCandidates();
                          }}});
}

} // namespace qv
