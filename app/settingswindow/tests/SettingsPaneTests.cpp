// The panes as the user works them: hot keys recorded with real key events, the language prompt
// and the relaunch, the API key that never shows, the connection test against a loopback server,
// brand presets written and read back, and the storage operations.
#include "CloudDocumentPlanner.h"
#include "KeyBinding.h"
#include "KeyboardWalk.h"
#include "QVLabel.h"
#include "QVLocalized.h"
#include "QVSymbolLabel.h"
#include "ScriptedHttpServer.h"
#include "SettingsTestSupport.h"
#include "TestEnvironment.h"
#include "settingswindow/BrandingSettings.h"
#include "settingswindow/CaptureSettings.h"
#include "settingswindow/GeneralSettings.h"
#include "settingswindow/IntelligenceSettings.h"
#include "settingswindow/PrivacySettings.h"
#include "settingswindow/SettingsFact.h"
#include "settingswindow/ShortcutRecorder.h"
#include "settingswindow/StorageSettings.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QBuffer>
#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

QString text(const char* key)
{
    return QVLocalized(QString::fromLatin1(key));
}

// Shown at the size a pane has in the settings window, so that every control has room.
void showPane(QWidget& pane)
{
    pane.resize(790, 560);
    pane.show();
    QCoreApplication::processEvents();
}

class SettingsPaneTest : public ::testing::Test {
protected:
    test::WindowFixture fixture;
};

// --- capture

TEST(CaptureSettings, TheRegionSummaryCutsWidthAndHeightToWholePoints)
{
    EXPECT_EQ(CaptureSettings::regionSummary(std::nullopt), text("settings.notSet"));
    EXPECT_EQ(CaptureSettings::regionSummary(QRectF(10, 20, 800, 600)), QStringLiteral("800 × 600"));
    EXPECT_EQ(CaptureSettings::regionSummary(QRectF(0, 0, 1280.7, 599.9)), QStringLiteral("1280 × 599"));
}

TEST_F(SettingsPaneTest, TheRegionTargetOffersTheRegionWhichTheSelectorChooses)
{
    std::vector<std::optional<QRectF>> asked;
    std::function<void(const std::optional<QRectF>&)> finish;
    CaptureSettings pane(*fixture.settings, [&](const std::optional<QRectF>& initial, auto completion) {
        asked.push_back(initial);
        finish = std::move(completion);
    });
    showPane(pane);
    auto* summary = test::find<QVLabel>(pane, QStringLiteral("settings.capture.regionSummary"));
    auto* target = test::find<QComboBox>(pane, QStringLiteral("settings.capture.target"));
    EXPECT_FALSE(summary->isVisible()) << "no region row for the active window";

    // Chosen in the picker: the row appears with "Not set" and the button.
    target->setCurrentIndex(2);
    Q_EMIT target->activated(2);
    EXPECT_EQ(fixture.settings->defaultTarget(), CaptureTarget::region);
    ASSERT_TRUE(summary->isVisible());
    EXPECT_EQ(summary->text(), text("settings.notSet"));
    auto* choose = test::find<QAbstractButton>(pane, QStringLiteral("settings.capture.chooseRegion"));
    EXPECT_TRUE(choose->isVisible());
    EXPECT_EQ(choose->text(), text("settings.capture.region.choose"));

    // A finished selection stores the region and nothing else.
    const CaptureMode mode = fixture.settings->defaultMode();
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(asked, std::vector<std::optional<QRectF>>{std::nullopt});
    finish(QRectF(100, 50, 800.6, 600.2));
    EXPECT_EQ(fixture.settings->defaultRegion(), QRectF(100, 50, 800.6, 600.2));
    EXPECT_EQ(summary->text(), QStringLiteral("800 × 600"));
    EXPECT_EQ(fixture.settings->defaultTarget(), CaptureTarget::region);
    EXPECT_EQ(fixture.settings->defaultMode(), mode);

    // The next selection starts from it; a cancelled one changes nothing.
    QTest::mouseClick(choose, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked.back(), QRectF(100, 50, 800.6, 600.2));
    finish(std::nullopt);
    EXPECT_EQ(fixture.settings->defaultRegion(), QRectF(100, 50, 800.6, 600.2));

    // Another target hides the row and keeps the region.
    target->setCurrentIndex(1);
    Q_EMIT target->activated(1);
    EXPECT_FALSE(summary->isVisible());
    EXPECT_TRUE(fixture.settings->defaultRegion().has_value());
}

// --- general: hot keys

TEST_F(SettingsPaneTest, ARecordedConflictShowsTheRefusalAndKeepsTheOldBinding)
{
    GeneralSettings pane(*fixture.settings, fixture.hotKeys, {});
    showPane(pane);
    ShortcutRecorder& recorder = *pane.recorder(HotKeyAction::manualShot);
    const KeyBinding before = fixture.settings->binding(HotKeyAction::manualShot);
    auto* defaultButton = test::find<QWidget>(pane, QStringLiteral("settings.general.defaultBinding.manualShot"));
    QLineEdit elsewhere;
    elsewhere.show();

    QTest::mouseClick(recorder.keyCap(), Qt::LeftButton);
    ASSERT_TRUE(recorder.recording().isRecording());
    EXPECT_TRUE(fixture.hotKeys.isRecording()) << "the global hot keys let go while a shortcut is recorded";
    EXPECT_EQ(recorder.keyCap()->text(), text("shortcut.prompt"));
    QTest::keyPress(&elsewhere, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyPress(&elsewhere, Qt::Key_Meta, Qt::AltModifier | Qt::MetaModifier);
    EXPECT_EQ(recorder.keyCap()->text(), QStringLiteral("Alt+Super+…"));

    // The capture's own combination (Alt+Super+5), typed while another control has the focus.
    QTest::keyClick(&elsewhere, Qt::Key_5, Qt::AltModifier | Qt::MetaModifier);
    EXPECT_TRUE(recorder.recording().isRecording());
    EXPECT_EQ(recorder.message(), HotKeyRejection::takenBy(HotKeyAction::toggleCapture).message());
    EXPECT_EQ(fixture.settings->binding(HotKeyAction::manualShot), before);
    EXPECT_TRUE(fixture.settings->hotKeyBindings().empty());
    EXPECT_TRUE(elsewhere.text().isEmpty()) << "no key reaches a window while recording";

    QTest::keyClick(&elsewhere, Qt::Key_K, Qt::ShiftModifier);
    EXPECT_EQ(recorder.message(), HotKeyRejection::needsModifier().message());

    // Accepted: stored, recording over, and the refusal of the earlier try gone.
    QTest::keyClick(&elsewhere, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_FALSE(recorder.recording().isRecording());
    EXPECT_FALSE(fixture.hotKeys.isRecording());
    EXPECT_NE(fixture.settings->binding(HotKeyAction::manualShot), before);
    EXPECT_EQ(recorder.keyCap()->text(), QStringLiteral("Ctrl+Alt+K"));
    EXPECT_TRUE(recorder.message().isEmpty());
    EXPECT_FALSE(defaultButton->isHidden());

    // Alt+Esc cancels; Ctrl+Backspace brings the default back.
    QTest::mouseClick(recorder.keyCap(), Qt::LeftButton);
    EXPECT_TRUE(recorder.message().isEmpty());
    QTest::keyClick(&elsewhere, Qt::Key_Escape, Qt::AltModifier);
    EXPECT_FALSE(recorder.recording().isRecording());
    EXPECT_NE(fixture.settings->binding(HotKeyAction::manualShot), before);
    QTest::mouseClick(recorder.keyCap(), Qt::LeftButton);
    QTest::keyClick(&elsewhere, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_FALSE(recorder.recording().isRecording());
    EXPECT_EQ(fixture.settings->binding(HotKeyAction::manualShot), before);
    EXPECT_TRUE(defaultButton->isHidden());

    // Typing reaches the windows again.
    QTest::keyClicks(&elsewhere, QStringLiteral("ok"));
    EXPECT_EQ(elsewhere.text(), QStringLiteral("ok"));
}

TEST_F(SettingsPaneTest, HotKeyRowsFollowTheSwitchAndTheConflictsOfOtherClients)
{
    fixture.settings->setBinding(KeyBinding{.keyCode = 40, .modifiers = HotKeyModifiers::control | HotKeyModifiers::option,
                                            .keyLabel = QStringLiteral("k")},
                                 HotKeyAction::togglePause);
    GeneralSettings pane(*fixture.settings, fixture.hotKeys, {});
    showPane(pane);
    ShortcutRecorder& undo = *pane.recorder(HotKeyAction::undoLastStep);
    EXPECT_TRUE(undo.message().isEmpty());
    fixture.hotKeys.setConflicts({HotKeyAction::undoLastStep});
    EXPECT_EQ(undo.message(), HotKeyRejection::takenByAnotherApp().message());
    fixture.hotKeys.setConflicts({});
    EXPECT_TRUE(undo.message().isEmpty());

    // Off: every recorder is disabled (a running recording stops), yet a customised binding can
    // still go back to its default.
    QTest::mouseClick(undo.keyCap(), Qt::LeftButton);
    fixture.settings->setUsesGlobalHotKeys(false);
    EXPECT_FALSE(undo.recording().isRecording());
    for (const HotKeyAction action : allCases<HotKeyAction>()) {
        EXPECT_FALSE(pane.recorder(action)->isEnabled()) << toString(action).toStdString();
        // A page taller than the window scrolls; it is never squeezed.
        EXPECT_GE(pane.recorder(action)->height(), pane.recorder(action)->sizeHint().height());
    }
    QTest::mouseClick(test::find<QAbstractButton>(pane, QStringLiteral("settings.general.defaultBinding.togglePause")),
                      Qt::LeftButton);
    EXPECT_TRUE(fixture.settings->hotKeyBindings().empty());
}

// --- general: language, reset and relaunch

TEST_F(SettingsPaneTest, ANewLanguageOffersARestartThatRelaunches)
{
    int relaunches = 0;
    GeneralSettings pane(*fixture.settings, fixture.hotKeys, [&] { ++relaunches; });
    showPane(pane);
    auto* picker = test::find<QComboBox>(pane, QStringLiteral("settings.general.language"));
    const auto prompt = [&] { return test::openAlert(pane, QStringLiteral("settings.general.languagePrompt")); };

    const auto choose = [&](ApplicationLanguage language) {
        picker->setCurrentIndex(int(language));
        Q_EMIT picker->activated(int(language));
    };
    choose(ApplicationLanguage::system);
    EXPECT_EQ(prompt(), nullptr) << "the language it already has";

    choose(ApplicationLanguage::english);
    QMessageBox* later = prompt();
    ASSERT_NE(later, nullptr);
    test::press(*later, text("settings.general.language.restart.later"));
    EXPECT_EQ(fixture.settings->applicationLanguage(), ApplicationLanguage::english);
    EXPECT_EQ(relaunches, 0);

    // Resetting everything takes the language back to the system's: the prompt again.
    fixture.settings->setApplicationLanguage(ApplicationLanguage::japanese);
    test::press(*prompt(), text("settings.general.language.restart.later"));
    QTest::mouseClick(test::find<QAbstractButton>(pane, QStringLiteral("settings.general.resetAll")), Qt::LeftButton);
    QMessageBox* confirmation = test::openAlert(pane, QStringLiteral("settings.general.resetConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    test::press(*confirmation, text("settings.general.reset.confirm.action"));
    EXPECT_EQ(fixture.settings->applicationLanguage(), ApplicationLanguage::system);
    QMessageBox* now = prompt();
    ASSERT_NE(now, nullptr);
    test::press(*now, text("settings.general.language.restart.now"));
    EXPECT_EQ(relaunches, 1);
}

TEST_F(SettingsPaneTest, ArrowsPassOverTheLanguagesAndOnlyAPickedOneAsksForARestartThatReturnDeclines)
{
    int relaunches = 0;
    GeneralSettings pane(*fixture.settings, fixture.hotKeys, [&] { ++relaunches; });
    showPane(pane);
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));
    auto* picker = test::find<QComboBox>(pane, QStringLiteral("settings.general.language"));
    const auto prompt = [&] { return test::openAlert(pane, QStringLiteral("settings.general.languagePrompt")); };
    const auto answerLater = [&] {
        QMessageBox* alert = prompt();
        ASSERT_NE(alert, nullptr);
        // The user chose a language, not a restart: Return keeps the program running.
        ASSERT_NE(alert->defaultButton(), nullptr);
        EXPECT_EQ(alert->defaultButton()->text(), text("settings.general.language.restart.later"));
        QTest::keyClick(alert, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompt(), nullptr);
        EXPECT_EQ(relaunches, 0);
    };

    // A screen reader's user hears the languages one by one with the arrows on the closed menu.
    picker->setFocus(Qt::TabFocusReason);
    for (const int key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
        QTest::keyClick(picker, key);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompt(), nullptr) << "after key " << key;
        EXPECT_EQ(fixture.settings->applicationLanguage(), ApplicationLanguage::system);
    }
    ASSERT_EQ(picker->currentText(), QStringLiteral("简体中文"));
    // Leaving the menu picks what it shows.
    test::pressKey(pane, Qt::Key_Tab);
    EXPECT_EQ(fixture.settings->applicationLanguage(), ApplicationLanguage::simplifiedChinese);
    answerLater();

    // Picked from the open list, it counts at once.
    picker->setFocus(Qt::TabFocusReason);
    picker->showPopup();
    QTest::keyClick(picker->view(), Qt::Key_Down);
    QTest::keyClick(picker->view(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.settings->applicationLanguage(), ApplicationLanguage::english);
    answerLater();
}

TEST_F(SettingsPaneTest, EveryDropDownIsLabelledByItsRowsTitleAndNamedByItsValue)
{
    CaptureSettings capture(*fixture.settings, [](const std::optional<QRectF>&, auto) {});
    GeneralSettings general(*fixture.settings, fixture.hotKeys, {});
    BrandingSettings branding(*fixture.settings, fixture.services().dialogs);
    const std::pair<const QWidget*, std::pair<const char*, const char*>> pickers[] = {
        {&capture, {"settings.capture.mode", "settings.capture.mode"}},
        {&capture, {"settings.capture.target", "settings.capture.target"}},
        {&general, {"settings.general.language", "settings.general.language.label"}},
        {&branding, {"settings.branding.layoutPreset", "settings.layout.preset"}},
        {&branding, {"settings.branding.paper", "settings.layout.paper"}},
        {&branding, {"settings.branding.density", "settings.layout.density"}},
    };
    for (const auto& [pane, names] : pickers) {
        SCOPED_TRACE(names.first);
        auto* picker = test::find<QComboBox>(*pane, QString::fromLatin1(names.first));
        ASSERT_NE(picker, nullptr);
        QAccessibleInterface* heard = QAccessible::queryAccessibleInterface(picker);
        // On this desktop a drop-down's name is its value; the relation says what it sets.
        EXPECT_EQ(heard->text(QAccessible::Name), picker->currentText());
        const auto labels = heard->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1);
        EXPECT_EQ(labels.first().first->text(QAccessible::Name), text(names.second));
    }
}

// --- intelligence

class IntelligencePaneTest : public SettingsPaneTest {
protected:
    IntelligencePaneTest() { fixture.settings->setIntelligenceProvider(IntelligenceProvider::openAICompatible); }

    std::unique_ptr<IntelligenceSettings> makePane()
    {
        auto pane = std::make_unique<IntelligenceSettings>(
            *fixture.settings, fixture.diagnostics, [this](const CloudIntelligenceConfiguration& configuration) {
                return CloudDocumentPlanner(&owner).testConnection(configuration);
            });
        showPane(*pane);
        return pane;
    }

    // Types into the key field and leaves it with Return.
    static void typeKey(IntelligenceSettings& pane, const QString& typed)
    {
        auto* field = test::find<QLineEdit>(pane, QStringLiteral("settings.intelligence.apiKey"));
        field->setFocus();
        field->setText(typed);
        QTest::keyClick(field, Qt::Key_Return);
    }

    QObject owner; // of the connection tests
};

TEST_F(IntelligencePaneTest, TheKeyFieldNeverShowsAKeyAndARefusedKeyTellsWhy)
{
    fixture.keyring->key = QStringLiteral("sk-stored-0001");
    fixture.reopen();
    fixture.loadKey();
    auto pane = makePane();
    auto* field = test::find<QLineEdit>(*pane, QStringLiteral("settings.intelligence.apiKey"));
    auto* refusal = test::find<QVLabel>(*pane, QStringLiteral("settings.intelligence.keyRefusal"));
    auto* remove = test::find<QWidget>(*pane, QStringLiteral("settings.intelligence.removeKey"));
    EXPECT_TRUE(field->text().isEmpty()) << "a stored key is never echoed";
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(remove->isHidden());

    typeKey(*pane, QStringLiteral("  sk-new-0002 \n"));
    fixture.settle();
    EXPECT_EQ(fixture.keyring->key, QStringLiteral("sk-new-0002"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(test::find<QVSymbolLabel>(*pane, QStringLiteral("settings.intelligence.keyStatus"))->text(),
              text("settings.ai.apiKey.saved"));
    EXPECT_TRUE(refusal->isHidden());

    // A key with a control character inside would break the request's header: refused with the
    // settings' own reason, and the stored key stays.
    const std::optional<QString> reason = fixture.settings->setIntelligenceAPIKey(QStringLiteral("sk-a\x01" "b"));
    ASSERT_TRUE(reason.has_value());
    typeKey(*pane, QStringLiteral("sk-a\x01" "b"));
    EXPECT_FALSE(refusal->isHidden());
    EXPECT_EQ(refusal->text(), *reason);
    EXPECT_EQ(fixture.keyring->key, QStringLiteral("sk-new-0002"));
    EXPECT_TRUE(field->text().isEmpty());

    // Blank input changes nothing; only the remove button deletes the key.
    typeKey(*pane, QStringLiteral("   "));
    EXPECT_EQ(fixture.keyring->key, QStringLiteral("sk-new-0002"));
    QTest::mouseClick(static_cast<QAbstractButton*>(remove), Qt::LeftButton);
    fixture.settle();
    EXPECT_TRUE(fixture.keyring->key.isEmpty());
    EXPECT_TRUE(remove->isHidden());

    // The keyring refusing a write shows its status.
    fixture.keyring->writeStatus = -25308;
    typeKey(*pane, QStringLiteral("sk-later-0003"));
    fixture.settle();
    EXPECT_EQ(test::find<QVSymbolLabel>(*pane, QStringLiteral("settings.intelligence.keyStatus"))->text(),
              QVLocalized(QStringLiteral("settings.ai.apiKey.saveFailed"), -25308));

    // The key is nowhere in the preference file.
    fixture.settings->save();
    for (const QFileInfo& file : QDir(fixture.folder.path()).entryInfoList(QDir::Files)) {
        QFile stored(file.filePath());
        ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
        const QByteArray bytes = stored.readAll();
        for (const char* key : {"sk-stored-0001", "sk-new-0002", "sk-later-0003"})
            EXPECT_FALSE(bytes.contains(key)) << file.fileName().toStdString();
    }
}

TEST_F(IntelligencePaneTest, TheConnectionTestShowsTheAnswerOfALoopbackServer)
{
    struct Case {
        int status;
        QString shown; // the start of the status line
        std::int64_t succeeded;
        std::int64_t failed;
    };
    const std::vector<Case> cases{
        {200, QStringLiteral("OK, answered in "), 1, 0},
        {401, text("settings.ai.connection.failed").section(QStringLiteral("%@"), 0, 0), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        // The planner counts its tests in the program's shared log.
        IntelligenceDiagnostics& shared = IntelligenceDiagnostics::shared();
        const IntelligenceUsageSummary before = shared.usage();
        test::ScriptedHttpServer server;
        ASSERT_TRUE(server.isListening());
        server.enqueueChat(QStringLiteral("OK"), c.status);
        fixture.settings->setIntelligenceEndpoint(server.url(QStringLiteral("/v1")).toString());
        fixture.settings->setIntelligenceModel(QStringLiteral("  test-model "));
        fixture.settings->removeIntelligenceAPIKey();
        fixture.settle();
        auto pane = makePane();
        auto* test = test::find<QAbstractButton>(*pane, QStringLiteral("settings.intelligence.test"));
        EXPECT_FALSE(test->isEnabled()) << "no key yet";
        fixture.settings->setIntelligenceAPIKey(QStringLiteral("sk-loopback"));
        ASSERT_TRUE(test->isEnabled());

        // The button stands at the start of its row, with or without a result beside it.
        const int left = test->x();
        EXPECT_LT(left, 24);
        QTest::mouseClick(test, Qt::LeftButton);
        EXPECT_FALSE(test->isEnabled()) << "one test at a time";
        EXPECT_FALSE(test::find<QWidget>(*pane, QStringLiteral("settings.intelligence.testing"))->isHidden());
        auto* status = test::find<QVSymbolLabel>(*pane, QStringLiteral("settings.intelligence.connectionStatus"));
        ASSERT_TRUE(test::waitUntil([&] { return !status->text().isEmpty(); }, 10s));
        EXPECT_TRUE(status->text().startsWith(c.shown)) << status->text().toStdString();
        QCoreApplication::processEvents();
        EXPECT_EQ(test->x(), left);
        if (c.status == 200) {
            const ConnectionTest::State& state = pane->connectionTest().state();
            EXPECT_EQ(status->text(), QVLocalized(QStringLiteral("settings.ai.connection.success"), state.latencyMilliseconds));
        }
        EXPECT_TRUE(test->isEnabled());
        ASSERT_EQ(server.requests().size(), 1u);
        EXPECT_EQ(server.requests()[0].headers.value("authorization"), QByteArray("Bearer sk-loopback"));
        EXPECT_EQ(server.requests()[0].json().value(QStringLiteral("model")).toString(), QStringLiteral("test-model"));
        EXPECT_EQ(shared.usage().successfulConnectionTests - before.successfulConnectionTests, c.succeeded);
        EXPECT_EQ(shared.usage().failedConnectionTests - before.failedConnectionTests, c.failed);
    }
}

TEST_F(IntelligencePaneTest, TheLocalPlannerHidesEveryCloudControl)
{
    auto pane = makePane();
    auto* cloud = test::find<QWidget>(*pane, QStringLiteral("settings.intelligence.cloud"));
    EXPECT_FALSE(cloud->isHidden());
    fixture.settings->setIntelligenceProvider(IntelligenceProvider::local);
    EXPECT_TRUE(cloud->isHidden());
    EXPECT_EQ(test::find<QVLabel>(*pane, QStringLiteral("settings.intelligence.providerDetail"))->text(),
              text("settings.ai.local.detail"));
}

// --- privacy

TEST_F(SettingsPaneTest, ThePlanningFactFollowsTheIntelligenceSettings)
{
    int wizard = 0;
    PrivacySettings pane(*fixture.settings, [&] { ++wizard; }, {});
    showPane(pane);
    auto* fact = test::find<SettingsFact>(pane, QStringLiteral("settings.privacy.planning"));
    const std::vector<std::tuple<IntelligenceProvider, bool, const char*>> cases{
        {IntelligenceProvider::local, true, "settings.privacy.offline"},
        {IntelligenceProvider::openAICompatible, false, "settings.privacy.cloud"},
        {IntelligenceProvider::openAICompatible, true, "settings.privacy.cloud.visual"},
    };
    for (const auto& [provider, consent, title] : cases) {
        fixture.settings->setIntelligenceProvider(provider);
        fixture.settings->setAllowsCloudVisualAnalysis(consent);
        EXPECT_EQ(fact->title(), text(title));
    }
    EXPECT_EQ(pane.findChild<QWidget*>(QStringLiteral("settings.privacy.openPrivacy")), nullptr)
        << "not offered where the desktop has no such settings";
    QTest::mouseClick(test::find<QAbstractButton>(pane, QStringLiteral("settings.privacy.checkPermissions")), Qt::LeftButton);
    EXPECT_EQ(wizard, 1);
}

// --- branding

TEST_F(SettingsPaneTest, ABrandPresetGoesOutAndComesBack)
{
    const QString preset = fixture.folder.filePath(QStringLiteral("Team.qvbrand"));
    SettingsServices services = fixture.services();
    services.dialogs.choosePresetDestination = [&](QWidget*, const QString&, SettingsDialogs::Done done) { done(preset); };
    services.dialogs.choosePresetSource = [&](QWidget*, SettingsDialogs::Done done) { done(preset); };
    BrandingSettings pane(*fixture.settings, services.dialogs);
    showPane(pane);
    QImage logo(8, 4, QImage::Format_ARGB32);
    logo.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    fixture.settings->setBrandName(QStringLiteral("Northwind"));
    fixture.settings->setBrandAccentHex(QStringLiteral("#1A73E8"));
    fixture.settings->setBrandFooterNote(QStringLiteral("Internal use"));
    ASSERT_TRUE(fixture.settings->setBrandLogo(png));
    const BrandKit exported = fixture.settings->brandKit();

    const auto notice = [&](const char* title) {
        QMessageBox* alert = test::openAlert(pane, QStringLiteral("settings.branding.presetNotice"));
        EXPECT_NE(alert, nullptr);
        if (!alert)
            return QString();
        EXPECT_EQ(alert->text(), text(title));
        const QString message = alert->informativeText();
        test::press(*alert, text("common.done"));
        return message;
    };
    QTest::mouseClick(test::find<QAbstractButton>(pane, QStringLiteral("settings.branding.exportPreset")), Qt::LeftButton);
    EXPECT_EQ(notice("settings.brand.preset.success.title"), text("settings.brand.preset.exported"));

    fixture.settings->resetBrandingDefaults();
    ASSERT_NE(fixture.settings->brandKit(), exported);
    QTest::mouseClick(test::find<QAbstractButton>(pane, QStringLiteral("settings.branding.importPreset")), Qt::LeftButton);
    EXPECT_EQ(notice("settings.brand.preset.success.title"), text("settings.brand.preset.imported"));
    EXPECT_EQ(fixture.settings->brandKit(), exported);

    // A file that is not a preset: the failure, and nothing changes.
    QFile broken(preset);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
    broken.write("{not json");
    broken.close();
    fixture.settings->setBrandName(QStringLiteral("Kept"));
    QTest::mouseClick(test::find<QAbstractButton>(pane, QStringLiteral("settings.branding.importPreset")), Qt::LeftButton);
    EXPECT_FALSE(notice("settings.brand.preset.failure.title").isEmpty());
    EXPECT_EQ(fixture.settings->brandName(), QStringLiteral("Kept"));
}

// --- storage

TEST_F(SettingsPaneTest, StorageSteppersMoveTheRetentionFigureByItsStepWithinItsRange)
{
    using Mode = RetentionPolicy::Mode;
    struct Case {
        Mode mode;
        std::int64_t start;
        const char* half;
        std::int64_t stored;
        bool atLimit;
    };
    const Case cases[] = {
        {Mode::byAge, 90, "settings.storage.days.more", 97, false},
        {Mode::byAge, 10, "settings.storage.days.fewer", 7, true},
        {Mode::byAge, 728, "settings.storage.days.more", 730, true},
        {Mode::byCount, 50, "settings.storage.count.fewer", 45, false},
        {Mode::byCount, 8, "settings.storage.count.fewer", 5, true},
        {Mode::byCount, 498, "settings.storage.count.more", 500, true},
    };
    for (const Case& step : cases) {
        fixture.settings->setRetentionPolicy(RetentionPolicy(step.mode, step.start, step.start));
        SettingsServices services = fixture.services();
        StorageSettings pane(*fixture.settings, services.maintenance, services.dialogs, {});
        showPane(pane);
        auto* half = test::find<QAbstractButton>(pane, QString::fromLatin1(step.half));
        QTest::mouseClick(half, Qt::LeftButton);
        const RetentionPolicy stored = fixture.settings->retentionPolicy();
        EXPECT_EQ(step.mode == Mode::byAge ? stored.days : stored.count, step.stored) << step.half << " from " << step.start;
        const QString figure = step.mode == Mode::byAge ? QStringLiteral("settings.storage.days") : QStringLiteral("settings.storage.count");
        EXPECT_EQ(test::find<QVLabel>(pane, figure)->text(), QString::number(step.stored)) << step.half;
        EXPECT_EQ(half->isEnabled(), !step.atLimit) << step.half << " from " << step.start;
    }
}

TEST_F(SettingsPaneTest, StorageMeasuresPrunesAndDeletesWhatTheRetentionFinds)
{
    fixture.report = {.sessionCount = 3, .totalBytes = 5'000'000, .orphanFileCount = 2, .orphanBytes = 4096,
                      .skippedSessionCount = 1};
    fixture.pruned = {.files = 2, .bytes = 4096};
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    fixture.candidates = {{.id = first, .name = QStringLiteral("Old guide"),
                           .updatedAt = QDateTime(QDate(2024, 1, 2), QTime(12, 0)), .bytes = 1000},
                          {.id = second, .name = QStringLiteral("Older guide"),
                           .updatedAt = QDateTime(QDate(2024, 3, 4), QTime(12, 0)), .bytes = 2000}};
    fixture.settings->setRetentionPolicy(RetentionPolicy(RetentionPolicy::Mode::byAge, 90, 50));
    SettingsServices services = fixture.services();
    StorageSettings pane(*fixture.settings, services.maintenance, services.dialogs, {});
    showPane(pane);
    auto* measure = test::find<QAbstractButton>(pane, QStringLiteral("settings.storage.measure"));
    auto* prune = test::find<QAbstractButton>(pane, QStringLiteral("settings.storage.prune"));
    const auto shown = [&](const QString& name) {
        auto* label = pane.findChild<QVLabel*>(name);
        return label && label->isVisible() ? label->text() : QString();
    };
    EXPECT_FALSE(shown(QStringLiteral("settings.storage.notMeasured")).isEmpty());
    EXPECT_FALSE(prune->isEnabled());

    QTest::mouseClick(measure, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return measure->text() == text("settings.storage.measureAgain"); }, 5s));
    EXPECT_TRUE(shown(QStringLiteral("settings.storage.notMeasured")).isEmpty());
    EXPECT_TRUE(shown(QStringLiteral("settings.storage.reclaimable")).contains(QStringLiteral("2")));
    EXPECT_EQ(shown(QStringLiteral("settings.storage.skipped")), QVLocalizedPlural(QStringLiteral("settings.storage.skipped"), 1));
    ASSERT_TRUE(prune->isEnabled());

    fixture.report.orphanFileCount = 0;
    QTest::mouseClick(prune, Qt::LeftButton);
    ASSERT_TRUE(test::waitUntil([&] { return !shown(QStringLiteral("settings.storage.pruneSummary")).isEmpty(); }, 5s));
    EXPECT_TRUE(test::waitUntil([&] { return !prune->isEnabled() && measure->isEnabled(); }, 5s))
        << "measured again: nothing left to prune";
    EXPECT_EQ(shown(QStringLiteral("settings.storage.reclaimable")), text("settings.storage.reclaimable.none"));

    QTest::mouseClick(test::find<QAbstractButton>(pane, QStringLiteral("settings.storage.find")), Qt::LeftButton);
    auto* remove = test::find<QAbstractButton>(pane, QStringLiteral("settings.storage.delete"));
    ASSERT_TRUE(test::waitUntil([&] { return remove->isVisible() && remove->isEnabled(); }, 5s));
    EXPECT_EQ(pane.findChildren<QWidget*>(QStringLiteral("settings.storage.candidate")).size(), 2);

    // Cancelled, also by Return (the safe button is the default one): nothing goes. Confirmed: both
    // go, in list order.
    QTest::mouseClick(remove, Qt::LeftButton);
    QMessageBox* confirmation = test::openAlert(pane, QStringLiteral("settings.storage.deleteConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    QTest::keyClick(confirmation, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(fixture.deletions.empty());
    QTest::mouseClick(remove, Qt::LeftButton);
    confirmation = test::openAlert(pane, QStringLiteral("settings.storage.deleteConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    test::press(*confirmation, text("common.cancel"));
    EXPECT_TRUE(fixture.deletions.empty());
    QTest::mouseClick(remove, Qt::LeftButton);
    confirmation = test::openAlert(pane, QStringLiteral("settings.storage.deleteConfirmation"));
    ASSERT_NE(confirmation, nullptr);
    test::press(*confirmation, text("library.delete"));
    ASSERT_TRUE(test::waitUntil([&] { return !shown(QStringLiteral("settings.storage.deletionSummary")).isEmpty(); }, 5s));
    EXPECT_EQ(fixture.deletions, (std::vector<std::vector<QUuid>>{{first, second}}));
    EXPECT_FALSE(shown(QStringLiteral("settings.storage.noCandidates")).isEmpty());
    EXPECT_TRUE(pane.findChildren<QWidget*>(QStringLiteral("settings.storage.candidate")).isEmpty());
}

} // namespace
