#include "GeneralSettings.h"

#include "AppSettings.h"
#include "GlobalHotKeyState.h"
#include "NotWiredNotice.h"
#include "QVButton.h"
#include "QVFont.h"
#include "QVLabel.h"
#include "QVLinkButton.h"
#include "QVLocalized.h"
#include "SettingsAlert.h"
#include "SettingsControlRow.h"
#include "SettingsGroup.h"
#include "SettingsPickers.h"
#include "SettingsText.h"
#include "SettingsToggle.h"
#include "ShortcutRecorder.h"

#include <QBoxLayout>
#include <QComboBox>

namespace qv {

GeneralSettings::GeneralSettings(AppSettings& settings, GlobalHotKeyState& hotKeys, std::function<void()> relaunch,
                                 QWidget* parent)
    : SettingsPane(parent)
    , m_settings(settings)
    , m_hotKeys(hotKeys)
    , m_relaunch(std::move(relaunch))
    , m_shownLanguage(settings.applicationLanguage())
{
    auto* menuBar = new SettingsGroup(QVLocalized(QStringLiteral("settings.general.menuBar")));
    auto* statusItem = new SettingsToggle(QVLocalized(QStringLiteral("settings.general.menuBar.title")),
                                          QVLocalized(QStringLiteral("settings.general.menuBar.hint")));
    statusItem->setObjectName(QStringLiteral("settings.general.menuBar"));
    statusItem->bind(settings, &AppSettings::showsMenuBarItem, &AppSettings::setShowsMenuBarItem,
                     &AppSettings::showsMenuBarItemChanged);
    menuBar->addWidget(statusItem);
    addWidget(menuBar);

    auto* shortcuts = new SettingsGroup(QVLocalized(QStringLiteral("settings.general.hotkeys")));
    auto* useHotKeys = new SettingsToggle(QVLocalized(QStringLiteral("settings.general.hotkeys.title")),
                                          QVLocalized(QStringLiteral("settings.general.hotkeys.hint")));
    useHotKeys->setObjectName(QStringLiteral("settings.general.hotkeys"));
    useHotKeys->bind(settings, &AppSettings::usesGlobalHotKeys, &AppSettings::setUsesGlobalHotKeys,
                     &AppSettings::usesGlobalHotKeysChanged);
    shortcuts->addWidget(useHotKeys);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (const HotKeyAction action : allCases<HotKeyAction>())
        rows->addWidget(makeHotKeyRow(action));
    shortcuts->addLayout(rows);
    shortcuts->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.general.hotkeys.hint2"))));
    addWidget(shortcuts);

    auto* afterCapture = new SettingsGroup(QVLocalized(QStringLiteral("settings.general.afterCapture")));
    auto* openEditor = new SettingsToggle(QVLocalized(QStringLiteral("settings.general.openEditor")),
                                          QVLocalized(QStringLiteral("settings.general.openEditor.hint")));
    openEditor->setObjectName(QStringLiteral("settings.general.openEditor"));
    openEditor->bind(settings, &AppSettings::opensEditorAfterCapture, &AppSettings::setOpensEditorAfterCapture,
                     &AppSettings::opensEditorAfterCaptureChanged);
    afterCapture->addWidget(openEditor);
    addWidget(afterCapture);

    auto* language = new SettingsGroup(QVLocalized(QStringLiteral("settings.general.language.group")));
    SettingsPickers::Choices<ApplicationLanguage> languages;
    for (const ApplicationLanguage choice : allCases<ApplicationLanguage>())
        languages.emplace_back(choice, displayName(choice));
    // A new language asks for a restart: it is written once picked, not while the arrows pass over it.
    QComboBox* picker = SettingsPickers::menu(languages, settings, &AppSettings::applicationLanguage,
                                              &AppSettings::setApplicationLanguage,
                                              &AppSettings::applicationLanguageChanged, SettingsPickers::Commit::onPick);
    picker->setObjectName(QStringLiteral("settings.general.language"));
    picker->setFixedWidth(180);
    language->addWidget(
        new SettingsControlRow(QVLocalized(QStringLiteral("settings.general.language.label")), {}, 180, picker));
    language->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.general.language.restart"))));
    addWidget(language);

    auto* reset = new SettingsGroup(QVLocalized(QStringLiteral("settings.general.reset")));
    auto* resetLine = new QHBoxLayout;
    auto* resetButton = new QVButton(QVLocalized(QStringLiteral("settings.general.reset.button")), QVSecondaryButtonStyle{});
    resetButton->setObjectName(QStringLiteral("settings.general.resetAll"));
    resetLine->addWidget(resetButton);
    resetLine->addStretch(1);
    reset->addLayout(resetLine);
    reset->addWidget(SettingsText::hint(QVLocalized(QStringLiteral("settings.general.reset.hint"))));
    connect(resetButton, &QPushButton::clicked, this, &GeneralSettings::confirmReset);
    addWidget(reset);

    addWidget(new NotWiredNotice({QVLocalized(QStringLiteral("settings.general.updates"))}));

    connect(&settings, &AppSettings::hotKeyBindingsChanged, this, &GeneralSettings::followHotKeys);
    connect(&settings, &AppSettings::usesGlobalHotKeysChanged, this, &GeneralSettings::followHotKeys);
    connect(&hotKeys, &GlobalHotKeyState::conflictsChanged, this, &GeneralSettings::followHotKeys);
    connect(&settings, &AppSettings::applicationLanguageChanged, this, &GeneralSettings::followLanguage);
    followHotKeys();
}

std::optional<HotKeyRejection> GeneralSettings::answerRecording(AppSettings& settings, HotKeyAction action,
                                                                const KeyBinding& binding)
{
    if (binding.keyCode == ShortcutRecording::clearingKeyCode) {
        settings.resetBinding(action);
        return std::nullopt;
    }
    return settings.setBinding(binding, action);
}

QWidget* GeneralSettings::makeHotKeyRow(HotKeyAction action)
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("settings.general.hotkey.") + toString(action));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    HotKeyRow parts;
    parts.title = new QVLabel(title(action), QVFont::meta(), QVColor::textSecondary);
    parts.title->setContentsMargins(0, 4, 0, 0);
    line->addWidget(parts.title, 0, Qt::AlignTop);
    line->addStretch(1);
    line->addSpacing(8);
    parts.defaultButton = new QVLinkButton(QVLocalized(QStringLiteral("settings.brand.default")));
    parts.defaultButton->setObjectName(QStringLiteral("settings.general.defaultBinding.") + toString(action));
    parts.defaultButton->setContentsMargins(0, 4, 0, 0);
    line->addWidget(parts.defaultButton, 0, Qt::AlignTop);
    parts.recorder = new ShortcutRecorder(m_settings.binding(action), [this, action](const KeyBinding& binding) {
        return answerRecording(m_settings, action, binding);
    });
    parts.recorder->setObjectName(QStringLiteral("settings.general.recorder.") + toString(action));
    parts.recorder->keyCap()->setAccessibleDescription(title(action));
    line->addWidget(parts.recorder, 0, Qt::AlignTop);
    connect(parts.defaultButton, &QAbstractButton::clicked, &m_settings,
            [this, action] { m_settings.resetBinding(action); });
    // While a shortcut is recorded, the global hot keys let go of their keys.
    connect(parts.recorder, &ShortcutRecorder::recordingChanged, &m_hotKeys, &GlobalHotKeyState::setRecording);
    m_rows[action] = parts;
    return row;
}

void GeneralSettings::followHotKeys()
{
    const bool enabled = m_settings.usesGlobalHotKeys();
    const HotKeyBindings customised = m_settings.hotKeyBindings();
    for (const auto& [action, row] : m_rows) {
        row.title->setColor(enabled ? QVColor::textSecondary : QVColor::textMuted);
        row.defaultButton->setVisible(customised.count(action) > 0);
        row.recorder->setBinding(m_settings.binding(action));
        row.recorder->setRejection(m_hotKeys.conflicts().contains(action)
                                       ? std::optional(HotKeyRejection::takenByAnotherApp())
                                       : std::nullopt);
        row.recorder->setEnabled(enabled);
    }
}

void GeneralSettings::followLanguage(ApplicationLanguage language)
{
    // The settings announce every assignment; only a new language asks for a restart.
    if (language == m_shownLanguage)
        return;
    m_shownLanguage = language;
    std::vector<SettingsAlert::Button> buttons{
        {QVLocalized(QStringLiteral("settings.general.language.restart.later")), QMessageBox::RejectRole}};
    // The user asked for a language, not for a restart: Return answers "Later".
    if (m_relaunch)
        buttons.push_back({QVLocalized(QStringLiteral("settings.general.language.restart.now")),
                           QMessageBox::ActionRole, m_relaunch});
    SettingsAlert::open(this, QStringLiteral("settings.general.languagePrompt"),
                        QVLocalized(QStringLiteral("settings.general.language.restart.title")),
                        QVLocalized(QStringLiteral("settings.general.language.restart.message")), buttons);
}

void GeneralSettings::confirmReset()
{
    SettingsAlert::open(this, QStringLiteral("settings.general.resetConfirmation"),
                        QVLocalized(QStringLiteral("settings.general.reset.confirm.title")),
                        QVLocalized(QStringLiteral("settings.general.reset.confirm.message")),
                        {{QVLocalized(QStringLiteral("common.cancel")), QMessageBox::RejectRole},
                         {QVLocalized(QStringLiteral("settings.general.reset.confirm.action")),
                          QMessageBox::DestructiveRole, [settings = &m_settings] { settings->resetToDefaults(); }}});
}

} // namespace qv
