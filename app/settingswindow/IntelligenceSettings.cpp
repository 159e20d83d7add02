#include "IntelligenceSettings.h"

#include "AppSettings.h"
#include "IntelligenceDiagnostics.h"
#include "NotWiredNotice.h"
#include "QVButton.h"
#include "QVDivider.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLinkButton.h"
#include "QVLocalized.h"
#include "QVScrollDocument.h"
#include "QVSegmentedControl.h"
#include "QVSlider.h"
#include "QVSpinner.h"
#include "QVSymbolLabel.h"
#include "SettingsColors.h"
#include "SettingsControlRow.h"
#include "SettingsDateText.h"
#include "SettingsGroup.h"
#include "SettingsPickers.h"
#include "SettingsText.h"
#include "SettingsTextField.h"
#include "SettingsToggle.h"
#include "UnicodeText.h"

#include <QBoxLayout>
#include <QLineEdit>
#include <QSlider>

namespace qv {

namespace {

constexpr int fieldWidth = 280;
// The key field's placeholder: the usual beginning of the default service's keys.
constexpr const char* keyPlaceholder = "sk-…";

QVLabel* number(const QString& objectName, QVDynamicColor color = QVColor::text)
{
    auto* label = new QVLabel(QString(), QVFont::text(12.5, QFont::Normal), color);
    label->setObjectName(objectName);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The value column of a counter row: the total above "n succeeded · m failed".
QWidget* counterColumn(QVLabel* total, QVLabel* result)
{
    auto* column = new QWidget;
    auto* lines = new QVBoxLayout(column);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(2);
    result->setFont(QVFont::meta());
    result->setColor(QVColor::textMuted);
    lines->addWidget(total, 0, Qt::AlignRight);
    lines->addWidget(result, 0, Qt::AlignRight);
    return column;
}

QWidget* logRow(const IntelligenceLogEntry& entry)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("settings.intelligence.logRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 8, 0, 8);
    line->setSpacing(8);
    const IntelligenceSettings::LevelLook look = IntelligenceSettings::levelLook(entry.level);
    auto* symbolBox = new QWidget;
    symbolBox->setFixedWidth(16);
    auto* centred = new QHBoxLayout(symbolBox);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->addWidget(new QVSymbolView(look.symbol, 11, look.color), 0, Qt::AlignHCenter | Qt::AlignTop);
    line->addWidget(symbolBox, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* heading = new QHBoxLayout;
    heading->addWidget(new QVLabel(IntelligenceSettings::operationLabel(entry.operation),
                                   QVFont::text(11.5, QFont::DemiBold), QVColor::text));
    heading->addStretch(1);
    heading->addWidget(new QVLabel(SettingsDateText::timeOfDay(entry.date), QVFont::meta(), QVColor::textMuted));
    texts->addLayout(heading);
    auto* message = new QVLabel(entry.message, QVFont::meta(), QVColor::textSecondary);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    texts->addWidget(message);
    line->addLayout(texts, 1);
    return row;
}

} // namespace

IntelligenceSettings::IntelligenceSettings(AppSettings& settings, IntelligenceDiagnostics& diagnostics,
                                           ConnectionTester tester, QWidget* parent)
    : SettingsPane(parent)
    , m_settings(settings)
    , m_diagnostics(diagnostics)
    , m_test(new ConnectionTest(settings, std::move(tester), this))
{
    buildFraming();
    buildPlanning();
    buildUsage();
    buildLog();
    addWidget(new NotWiredNotice({QVLocalized(QStringLiteral("settings.ai.translation"))}));

    connect(&settings, &AppSettings::intelligenceProviderChanged, this, &IntelligenceSettings::followProvider);
    connect(&settings, &AppSettings::intelligenceAPIKeyChanged, this, &IntelligenceSettings::followCredential);
    connect(&settings, &AppSettings::intelligenceCredentialStateChanged, this, &IntelligenceSettings::followCredential);
    connect(&settings, &AppSettings::intelligenceEndpointChanged, this, &IntelligenceSettings::followConnection);
    connect(&settings, &AppSettings::intelligenceModelChanged, this, &IntelligenceSettings::followConnection);
    connect(&settings, &AppSettings::intelligenceAPIKeyChanged, this, &IntelligenceSettings::followConnection);
    connect(m_test, &ConnectionTest::stateChanged, this, &IntelligenceSettings::followConnection);
    connect(&diagnostics, &IntelligenceDiagnostics::usageChanged, this, &IntelligenceSettings::followUsage);
    connect(&diagnostics, &IntelligenceDiagnostics::entriesChanged, this, &IntelligenceSettings::followLog);
    followProvider();
    followCredential();
    followConnection();
    followUsage();
    followLog();
}

QString IntelligenceSettings::operationLabel(const QString& operation)
{
    return operation == u"connection" ? QVLocalized(QStringLiteral("settings.ai.logs.operation.connection"))
                                      : QVLocalized(QStringLiteral("settings.ai.logs.operation.planning"));
}

IntelligenceSettings::LevelLook IntelligenceSettings::levelLook(IntelligenceLogLevel level)
{
    switch (level) {
    case IntelligenceLogLevel::info:
        return {QStringLiteral("arrow.up.circle"), QVColor::textSecondary};
    case IntelligenceLogLevel::success:
        return {QStringLiteral("checkmark.circle.fill"), SettingsColors::green};
    case IntelligenceLogLevel::warning:
        return {QStringLiteral("exclamationmark.triangle.fill"), SettingsColors::orange};
    case IntelligenceLogLevel::error:
        return {QStringLiteral("xmark.circle.fill"), QVColor::accent};
    }
    return {};
}

void IntelligenceSettings::buildFraming()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.framing")));
    auto* framing = new SettingsToggle(QVLocalized(QStringLiteral("settings.framing.auto")),
                                       QVLocalized(QStringLiteral("settings.framing.auto.hint")));
    framing->setObjectName(QStringLiteral("settings.intelligence.framing"));
    framing->bind(m_settings, &AppSettings::framesByDefault, &AppSettings::setFramesByDefault,
                  &AppSettings::framesByDefaultChanged);
    group->addWidget(framing);

    auto* control = new QWidget;
    auto* line = new QHBoxLayout(control);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    m_tightness = new QVSlider;
    m_tightness->setObjectName(QStringLiteral("settings.intelligence.tightness"));
    m_tightness->setAccessibleName(QVLocalized(QStringLiteral("editor.framing.tightness")));
    m_tightness->setRange(1, 5);
    m_tightness->setSingleStep(1);
    m_tightness->setPageStep(1);
    m_tightness->setFixedWidth(140);
    m_tightnessValue = new QVLabel(QString(), QVFont::meta(), QVColor::textSecondary);
    m_tightnessValue->setObjectName(QStringLiteral("settings.intelligence.tightnessValue"));
    m_tightnessValue->setFixedWidth(12);
    line->addWidget(m_tightness);
    line->addWidget(m_tightnessValue);
    m_tightnessRow = new SettingsControlRow(QVLocalized(QStringLiteral("editor.framing.tightness")), {}, 180, control);
    group->addWidget(m_tightnessRow);
    group->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.framing.tightness.hint"))));
    addWidget(group);

    const auto showTightness = [this] {
        const QSignalBlocker quiet(m_tightness);
        m_tightness->setValue(m_settings.framingTightness());
        m_tightnessValue->setText(QString::number(m_settings.framingTightness()));
        m_tightnessRow->setEnabled(m_settings.framesByDefault());
    };
    connect(m_tightness, &QSlider::valueChanged, &m_settings, &AppSettings::setFramingTightness);
    connect(&m_settings, &AppSettings::framingTightnessChanged, this, showTightness);
    connect(&m_settings, &AppSettings::framesByDefaultChanged, this, showTightness);
    showTightness();
}

void IntelligenceSettings::buildPlanning()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.ai.planning")));
    m_provider = SettingsPickers::segments<IntelligenceProvider>(
        {{IntelligenceProvider::local, QVLocalized(QStringLiteral("settings.ai.provider.local"))},
         {IntelligenceProvider::openAICompatible, QVLocalized(QStringLiteral("settings.ai.provider.cloud"))}},
        m_settings, &AppSettings::intelligenceProvider, &AppSettings::setIntelligenceProvider,
        &AppSettings::intelligenceProviderChanged);
    m_provider->setObjectName(QStringLiteral("settings.intelligence.provider"));
    group->addWidget(m_provider);
    m_providerDetail = SettingsText::hint(QString());
    m_providerDetail->setObjectName(QStringLiteral("settings.intelligence.providerDetail"));
    group->addWidget(m_providerDetail);

    m_cloud = new QWidget;
    m_cloud->setObjectName(QStringLiteral("settings.intelligence.cloud"));
    auto* cloud = new QVBoxLayout(m_cloud);
    cloud->setContentsMargins(0, 0, 0, 0);
    cloud->setSpacing(12);
    const auto textRow = [&](const char* titleKey, const QString& placeholder, const QString& objectName) {
        auto* field = new SettingsTextField(placeholder);
        field->lineEdit()->setObjectName(objectName);
        field->lineEdit()->setAccessibleName(QVLocalized(QString::fromLatin1(titleKey)));
        cloud->addWidget(new SettingsControlRow(QVLocalized(QString::fromLatin1(titleKey)), {}, fieldWidth, field));
        return field->lineEdit();
    };
    m_endpoint = textRow(QVKey("settings.ai.endpoint"), QString::fromLatin1(AppSettings::defaultIntelligenceEndpoint),
                         QStringLiteral("settings.intelligence.endpoint"));
    m_model = textRow(QVKey("settings.ai.model"), QString::fromLatin1(AppSettings::defaultIntelligenceModel),
                      QStringLiteral("settings.intelligence.model"));
    m_key = textRow(QVKey("settings.ai.apiKey"), QString::fromUtf8(keyPlaceholder),
                    QStringLiteral("settings.intelligence.apiKey"));
    m_key->setEchoMode(QLineEdit::Password);
    m_endpoint->setText(m_settings.intelligenceEndpoint());
    m_model->setText(m_settings.intelligenceModel());
    connect(m_endpoint, &QLineEdit::textEdited, &m_settings, &AppSettings::setIntelligenceEndpoint);
    connect(m_model, &QLineEdit::textEdited, &m_settings, &AppSettings::setIntelligenceModel);
    connect(&m_settings, &AppSettings::intelligenceEndpointChanged, m_endpoint, [this](const QString& text) {
        if (m_endpoint->text() != text)
            m_endpoint->setText(text);
    });
    connect(&m_settings, &AppSettings::intelligenceModelChanged, m_model, [this](const QString& text) {
        if (m_model->text() != text)
            m_model->setText(text);
    });
    connect(m_key, &QLineEdit::editingFinished, this, &IntelligenceSettings::commitKey);

    auto* keyLine = new QHBoxLayout;
    keyLine->setSpacing(8);
    keyLine->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.ai.apiKey.hint"))), 1);
    m_keyStatus = new QVSymbolLabel(QVFont::meta(), 11);
    m_keyStatus->setObjectName(QStringLiteral("settings.intelligence.keyStatus"));
    keyLine->addWidget(m_keyStatus, 0, Qt::AlignTop);
    m_removeKey = new QVLinkButton(QVLocalized(QStringLiteral("settings.ai.apiKey.remove")));
    m_removeKey->setObjectName(QStringLiteral("settings.intelligence.removeKey"));
    keyLine->addWidget(m_removeKey, 0, Qt::AlignTop);
    cloud->addLayout(keyLine);
    m_keyRefusal = SettingsText::hint(QString(), QVColor::accent);
    m_keyRefusal->setObjectName(QStringLiteral("settings.intelligence.keyRefusal"));
    m_keyRefusal->hide();
    cloud->addWidget(m_keyRefusal);
    connect(m_removeKey, &QAbstractButton::clicked, &m_settings, &AppSettings::removeIntelligenceAPIKey);

    auto* testLine = new QHBoxLayout;
    testLine->setSpacing(12);
    m_testButton = new QVButton(QVLocalized(QStringLiteral("settings.ai.connection.test")), QVSecondaryButtonStyle{});
    m_testButton->setObjectName(QStringLiteral("settings.intelligence.test"));
    testLine->addWidget(m_testButton);
    m_spinner = new QVSpinner(12, QSize(), QVLocalized(QStringLiteral("settings.ai.connection.testing")));
    m_spinner->setObjectName(QStringLiteral("settings.intelligence.testing"));
    m_spinner->hide();
    testLine->addWidget(m_spinner);
    m_connectionStatus = new QVSymbolLabel(QVFont::meta(), 11);
    m_connectionStatus->setObjectName(QStringLiteral("settings.intelligence.connectionStatus"));
    m_connectionStatus->label()->setWordWrap(true);
    m_connectionStatus->label()->setMaximumHeight(2 * QFontMetrics(QVFont::meta()).lineSpacing() + 2);
    testLine->addWidget(m_connectionStatus, 1);
    // Takes the room while there is no result, so that the button stays at the start of the row.
    testLine->addStretch(0);
    cloud->addLayout(testLine);
    connect(m_testButton, &QPushButton::clicked, m_test, &ConnectionTest::start);

    auto* consent = new SettingsToggle(QVLocalized(QStringLiteral("settings.ai.visualConsent")),
                                       QVLocalized(QStringLiteral("settings.ai.visualConsent.detail")));
    consent->setObjectName(QStringLiteral("settings.intelligence.visualConsent"));
    consent->bind(m_settings, &AppSettings::allowsCloudVisualAnalysis, &AppSettings::setAllowsCloudVisualAnalysis,
                  &AppSettings::allowsCloudVisualAnalysisChanged);
    cloud->addWidget(consent);
    group->addWidget(m_cloud);
    addWidget(group);
}

void IntelligenceSettings::buildUsage()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.ai.usage")));
    group->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.ai.usage.hint"))));
    m_planningTotal = number(QStringLiteral("settings.intelligence.usage.planning"));
    m_planningResult = number(QStringLiteral("settings.intelligence.usage.planningResult"));
    group->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.ai.usage.planning")), {}, 200,
                                            counterColumn(m_planningTotal, m_planningResult)));
    m_connectionTotal = number(QStringLiteral("settings.intelligence.usage.connection"));
    m_connectionResult = number(QStringLiteral("settings.intelligence.usage.connectionResult"));
    group->addWidget(new SettingsControlRow(QVLocalized(QStringLiteral("settings.ai.usage.connection")), {}, 200,
                                            counterColumn(m_connectionTotal, m_connectionResult)));
    m_visualSamples = number(QStringLiteral("settings.intelligence.usage.visual"));
    group->addWidget(
        new SettingsControlRow(QVLocalized(QStringLiteral("settings.ai.usage.visual")), {}, 200, m_visualSamples));
    m_lastUsed = number(QStringLiteral("settings.intelligence.usage.lastUsed"));
    group->addWidget(
        new SettingsControlRow(QVLocalized(QStringLiteral("settings.ai.usage.lastUsed")), {}, 200, m_lastUsed));
    auto* resetLine = new QHBoxLayout;
    resetLine->addStretch(1);
    m_resetUsage = new QVButton(QVLocalized(QStringLiteral("settings.ai.usage.reset")), QVSecondaryButtonStyle{});
    m_resetUsage->setSymbol(QStringLiteral("arrow.counterclockwise"));
    m_resetUsage->setObjectName(QStringLiteral("settings.intelligence.resetUsage"));
    resetLine->addWidget(m_resetUsage);
    group->addLayout(resetLine);
    connect(m_resetUsage, &QPushButton::clicked, &m_diagnostics, &IntelligenceDiagnostics::resetUsage);
    addWidget(group);
}

void IntelligenceSettings::buildLog()
{
    auto* group = new SettingsGroup(QVLocalized(QStringLiteral("settings.ai.logs")));
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.ai.logs.hint"))), 1);
    m_clearLog = new QVButton(QVLocalized(QStringLiteral("settings.ai.logs.clear")), QVSecondaryButtonStyle{});
    m_clearLog->setSymbol(QStringLiteral("trash"));
    m_clearLog->setObjectName(QStringLiteral("settings.intelligence.clearLog"));
    header->addWidget(m_clearLog, 0, Qt::AlignTop);
    group->addLayout(header);
    connect(m_clearLog, &QPushButton::clicked, &m_diagnostics, &IntelligenceDiagnostics::clear);

    m_logEmpty = new QVLabel(QVLocalized(QStringLiteral("settings.ai.logs.empty")), QVFont::meta(), QVColor::textMuted);
    m_logEmpty->setObjectName(QStringLiteral("settings.intelligence.logEmpty"));
    m_logEmpty->setAlignment(Qt::AlignCenter);
    m_logEmpty->setMinimumHeight(72);
    group->addWidget(m_logEmpty);

    // The keyboard scrolls the log, so it is a Tab stop of its own once it has entries.
    auto* scroll = new QVScrollDocument(QVLocalized(QStringLiteral("settings.ai.logs")));
    scroll->setObjectName(QStringLiteral("settings.intelligence.log"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFixedHeight(180);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    auto* rows = new QWidget;
    rows->setAutoFillBackground(false);
    m_logRows = new QVBoxLayout(rows);
    m_logRows->setContentsMargins(0, 0, 0, 0);
    m_logRows->setSpacing(0);
    scroll->setWidget(rows);
    m_logList = scroll;
    group->addWidget(scroll);
    addWidget(group);
}

void IntelligenceSettings::commitKey()
{
    const QString typed = m_key->text();
    // The field never keeps a key: what was typed goes to the keyring (or is refused) and the field
    // is empty again.
    m_key->clear();
    if (UnicodeText::isBlank(typed))
        return;
    const std::optional<QString> refusal = m_settings.setIntelligenceAPIKey(typed);
    m_keyRefusal->setText(refusal.value_or(QString()));
    m_keyRefusal->setVisible(refusal.has_value());
}

void IntelligenceSettings::showEvent(QShowEvent* event)
{
    SettingsPane::showEvent(event);
    followProvider();
}

void IntelligenceSettings::hideEvent(QHideEvent* event)
{
    // A sidebar row takes no focus, so a key still in the field would otherwise go with the pane.
    commitKey();
    SettingsPane::hideEvent(event);
}

void IntelligenceSettings::followProvider()
{
    const bool cloud = m_settings.intelligenceProvider() == IntelligenceProvider::openAICompatible;
    m_providerDetail->setText(QVLocalized(cloud ? QStringLiteral("settings.ai.cloud.detail")
                                                : QStringLiteral("settings.ai.local.detail")));
    m_cloud->setVisible(cloud);
    if (cloud && isVisible())
        m_settings.loadIntelligenceAPIKey();
}

void IntelligenceSettings::followCredential()
{
    const IntelligenceCredentialState state = m_settings.intelligenceCredentialState();
    switch (state.kind()) {
    case IntelligenceCredentialState::Kind::saved:
        m_keyStatus->setContent(QStringLiteral("checkmark.circle.fill"),
                                QVLocalized(QStringLiteral("settings.ai.apiKey.saved")), SettingsColors::green);
        break;
    case IntelligenceCredentialState::Kind::idle:
        m_keyStatus->clear();
        break;
    case IntelligenceCredentialState::Kind::failed:
        m_keyStatus->setContent(QStringLiteral("exclamationmark.triangle.fill"),
                                QVLocalized(QStringLiteral("settings.ai.apiKey.saveFailed"), state.status()),
                                QVColor::accent);
        break;
    }
    m_removeKey->setVisible(!m_settings.intelligenceAPIKey().isEmpty());
}

void IntelligenceSettings::followConnection()
{
    const ConnectionTest::State& state = m_test->state();
    const bool testing = state.kind == ConnectionTest::State::Kind::testing;
    m_testButton->setText(QVLocalized(testing ? QStringLiteral("settings.ai.connection.testing")
                                              : QStringLiteral("settings.ai.connection.test")));
    m_testButton->setSymbol(testing ? QString() : QStringLiteral("network"));
    m_testButton->setEnabled(m_test->canStart());
    m_spinner->setVisible(testing);
    switch (state.kind) {
    case ConnectionTest::State::Kind::succeeded:
        m_connectionStatus->setContent(QStringLiteral("checkmark.circle.fill"),
                                       QVLocalized(QStringLiteral("settings.ai.connection.success"),
                                                   state.latencyMilliseconds),
                                       SettingsColors::green);
        break;
    case ConnectionTest::State::Kind::failed:
        m_connectionStatus->setContent(QStringLiteral("exclamationmark.triangle.fill"), state.failure, QVColor::accent);
        break;
    case ConnectionTest::State::Kind::idle:
    case ConnectionTest::State::Kind::testing:
        m_connectionStatus->clear();
        break;
    }
}

void IntelligenceSettings::followUsage()
{
    const IntelligenceUsageSummary& usage = m_diagnostics.usage();
    const auto result = [](std::int64_t succeeded, std::int64_t failed) {
        return QVLocalized(QStringLiteral("settings.ai.usage.result"), succeeded, failed);
    };
    m_planningTotal->setText(QString::number(usage.planningRequests));
    m_planningResult->setText(result(usage.successfulPlanningRequests, usage.failedPlanningRequests));
    m_connectionTotal->setText(QString::number(usage.connectionTests));
    m_connectionResult->setText(result(usage.successfulConnectionTests, usage.failedConnectionTests));
    m_visualSamples->setText(QString::number(usage.visualSamples));
    if (usage.lastUsedAt) {
        m_lastUsed->setText(SettingsDateText::dateAndTime(*usage.lastUsedAt));
        m_lastUsed->setColor(QVColor::textSecondary);
    } else {
        m_lastUsed->setText(QVLocalized(QStringLiteral("settings.ai.usage.never")));
        m_lastUsed->setColor(QVColor::textMuted);
    }
    m_resetUsage->setEnabled(!usage.isEmpty());
}

void IntelligenceSettings::followLog()
{
    while (QLayoutItem* item = m_logRows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::vector<IntelligenceLogEntry>& entries = m_diagnostics.entries();
    // Newest first; a divider under every row but the oldest, which comes last.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        m_logRows->addWidget(logRow(*entry));
        if (std::next(entry) != entries.rend())
            m_logRows->addWidget(new QVDivider(QVColor::border));
    }
    m_logRows->addStretch(1);
    m_logEmpty->setVisible(entries.empty());
    m_logList->setVisible(!entries.empty());
    m_clearLog->setEnabled(!entries.empty());
}

} // namespace qv
