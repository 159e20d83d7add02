// The settings object on a preference store of its own: defaults, reading rules, writing on every
// assignment, the checks on the way in, the API key, the logo file, the library folder, hot keys,
// the reset groups, the legacy copy and what save() reports.
#include "AppSettings.h"
#include "FakeSecretStore.h"
#include "KeychainStatus.h"
#include "PreferencePrinters.h"
#include "SessionStore.h"
#include "TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMetaProperty>
#include "EmissionCount.h"
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <thread>

namespace {

using qv::AppSettings;
using qv::HotKeyAction;
using qv::HotKeyModifiers;
using qv::IntelligenceCredentialState;
using qv::KeyBinding;
using qv::PreferenceStore;
using qv::PreferenceValue;
using qv::test::readAll;
using qv::test::writeAll;
namespace status = qv::KeychainStatus;

const QString kDomain = QString::fromLatin1(PreferenceStore::applicationDomain);
const QByteArray kPNG("\x89PNG\r\n\x1A\nlogo", 12);

// Every property of the object by name.
QVariantMap snapshot(const AppSettings& settings)
{
    QVariantMap values;
    const QMetaObject* meta = settings.metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
        values.insert(meta->property(i).name(), meta->property(i).read(&settings));
    return values;
}

QStringList differences(const QVariantMap& a, const QVariantMap& b)
{
    QStringList names;
    for (auto entry = a.begin(); entry != a.end(); ++entry) {
        if (entry.value() != b.value(entry.key()))
            names.append(entry.key());
    }
    names.sort();
    return names;
}

class AppSettingsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<qv::test::FakeSecretStore> keyring = std::make_shared<qv::test::FakeSecretStore>();
    std::unique_ptr<PreferenceStore> store;
    std::unique_ptr<AppSettings> settings;

    void SetUp() override { relaunch(); }

    QString preferencesFolder() const { return folder.path() + "/config"; }
    QString logoPath() const { return folder.path() + "/support/Brand/logo.png"; }

    // A new store and settings object on the same files, as at the next start of the program.
    void relaunch()
    {
        settings.reset();
        store = std::make_unique<PreferenceStore>(kDomain, preferencesFolder());
        settings = std::make_unique<AppSettings>(*store, logoPath(), qv::IntelligenceCredentialAccess::production(keyring));
    }

    // Reads the API key as the program does before it uses the cloud, and waits for it.
    void loadKey()
    {
        settings->loadIntelligenceAPIKey();
        ASSERT_TRUE(qv::test::waitUntil([&] { return settings->isIntelligenceAPIKeyKnown(); }));
    }

    // Waits until the keyring has answered every read, write and removal asked of it.
    static void settle(const AppSettings& settings)
    {
        ASSERT_TRUE(qv::test::waitUntil([&] { return !settings.isKeyringBusy(); }));
    }

    // Puts values into the file, then relaunches.
    void storeAndRelaunch(const PreferenceValue::Dictionary& values)
    {
        for (auto entry = values.begin(); entry != values.end(); ++entry)
            store->set(entry.key(), entry.value());
        relaunch();
    }

    QJsonObject fileContent() const
    {
        return QJsonDocument::fromJson(readAll(store->filePath())).object();
    }

    // Every setting away from its default.
    void customiseEverything()
    {
        AppSettings& s = *settings;
        s.setDefaultTarget(qv::CaptureTarget::region);
        s.setDefaultRegion(QRectF(10, 20, 300, 200));
        s.setDefaultMode(qv::CaptureMode::screenRecording);
        s.setMergeKeystrokes(false);
        s.setHighlightClicks(false);
        s.setFramesByDefault(false);
        s.setIntelligenceProvider(qv::IntelligenceProvider::openAICompatible);
        s.setIntelligenceEndpoint("https://llm.example/v1");
        s.setIntelligenceModel("model-x");
        s.setAllowsCloudVisualAnalysis(true);
        s.setAutomaticallyRedactsSensitiveContent(false);
        s.setIntelligenceAPIKey("sk-secret");
        settle(s);
        s.setFramingTightness(5);
        s.setDefaultExportFormat(qv::ExportFormat::html);
        s.setImageQuality(qv::ImageQuality::standard);
        s.setIncludesDocumentWatermark(true);
        s.setDocumentWatermarkText("Draft");
        s.setBrandName("Acme");
        s.setBrandAccentHex("#123456");
        s.setBrandFooterNote("Internal");
        s.setPageLayout({qv::PaperSize::letter, false, qv::PageDensity::compact});
        s.setRetentionPolicy({qv::RetentionPolicy::Mode::byCount, 30, 10});
        ASSERT_TRUE(s.setBrandLogo(kPNG));
        s.setStorageRoot(folder.path() + "/Library");
        s.setHasCompletedOnboarding(false);
        s.setShowsMenuBarItem(false);
        s.setUsesGlobalHotKeys(false);
        ASSERT_FALSE(s.setBinding({.keyCode = 35, .modifiers = HotKeyModifiers::control | HotKeyModifiers::command},
                                  HotKeyAction::togglePause));
        s.setOpensEditorAfterCapture(false);
        s.setApplicationLanguage(qv::ApplicationLanguage::japanese);
    }
};

TEST_F(AppSettingsTest, AnEmptyStoreGivesEveryDefaultAndWritesNothing)
{
    AppSettings& s = *settings;
    EXPECT_EQ(s.defaultTarget(), qv::CaptureTarget::activeWindow);
    EXPECT_EQ(s.defaultRegion(), std::nullopt);
    EXPECT_EQ(s.defaultMode(), qv::CaptureMode::actionDriven);
    EXPECT_TRUE(s.mergeKeystrokes());
    EXPECT_TRUE(s.highlightClicks());
    EXPECT_TRUE(s.framesByDefault());
    EXPECT_EQ(s.intelligenceProvider(), qv::IntelligenceProvider::local);
    EXPECT_EQ(s.intelligenceEndpoint(), "https://api.openai.com/v1");
    EXPECT_EQ(s.intelligenceModel(), "gpt-5-mini");
    EXPECT_FALSE(s.allowsCloudVisualAnalysis());
    EXPECT_TRUE(s.automaticallyRedactsSensitiveContent());
    EXPECT_EQ(s.intelligenceAPIKey(), "");
    EXPECT_EQ(s.intelligenceCredentialState(), IntelligenceCredentialState::idle());
    EXPECT_EQ(s.framingTightness(), 3);
    EXPECT_EQ(s.defaultExportFormat(), qv::ExportFormat::pdf);
    EXPECT_EQ(s.imageQuality(), qv::ImageQuality::high);
    EXPECT_FALSE(s.includesDocumentWatermark());
    EXPECT_EQ(s.documentWatermarkText(), "");
    EXPECT_EQ(s.brandName(), "");
    EXPECT_EQ(s.brandAccentHex(), "");
    EXPECT_EQ(s.brandFooterNote(), "");
    EXPECT_EQ(s.pageLayout(), qv::PageLayout::standard());
    EXPECT_EQ(s.retentionPolicy(), qv::RetentionPolicy::keepEverything);
    EXPECT_EQ(s.brandLogoPNG(), std::nullopt);
    EXPECT_EQ(s.storageRoot(), std::nullopt);
    EXPECT_EQ(s.effectiveStorageRoot(), qv::SessionStore::defaultRoot());
    EXPECT_FALSE(s.hasCompletedOnboarding());
    EXPECT_TRUE(s.showsMenuBarItem());
    EXPECT_TRUE(s.usesGlobalHotKeys());
    EXPECT_TRUE(s.hotKeyBindings().empty());
    EXPECT_EQ(s.effectiveHotKeyBindings(), qv::completedWithDefaults({}));
    EXPECT_TRUE(s.opensEditorAfterCapture());
    EXPECT_EQ(s.applicationLanguage(), qv::ApplicationLanguage::system);
    EXPECT_EQ(s.preferenceWriteError(), "");
    EXPECT_TRUE(s.save());
    EXPECT_FALSE(QFile::exists(store->filePath()));
}

TEST_F(AppSettingsTest, ReadsEachStoredFormAndTakesTheDefaultForAnythingElse)
{
    const auto region = [](const AppSettings& s) { return s.defaultRegion(); };
    const QByteArray layout = R"({"paper": "letter", "includesCover": false, "density": "compact"})";
    struct Case {
        const char* key;
        PreferenceValue stored;
        std::function<bool(const AppSettings&)> holds;
    };
    const Case cases[] = {
        // Booleans take only a Boolean.
        {"allowsCloudVisualAnalysis", true, [](auto& s) { return s.allowsCloudVisualAnalysis(); }},
        {"allowsCloudVisualAnalysis", 1, [](auto& s) { return !s.allowsCloudVisualAnalysis(); }},
        {"allowsCloudVisualAnalysis", "true", [](auto& s) { return !s.allowsCloudVisualAnalysis(); }},
        {"mergeKeystrokes", 0, [](auto& s) { return s.mergeKeystrokes(); }},
        {"hasCompletedOnboarding", PreferenceValue::Array{true}, [](auto& s) { return !s.hasCompletedOnboarding(); }},
        // The tightness takes an integer, clamped.
        {"framingTightness", 2, [](auto& s) { return s.framingTightness() == 2; }},
        {"framingTightness", 9, [](auto& s) { return s.framingTightness() == 5; }},
        {"framingTightness", 0, [](auto& s) { return s.framingTightness() == 1; }},
        {"framingTightness", -3, [](auto& s) { return s.framingTightness() == 1; }},
        {"framingTightness", std::numeric_limits<std::int64_t>::min(), [](auto& s) { return s.framingTightness() == 1; }},
        {"framingTightness", "4", [](auto& s) { return s.framingTightness() == 3; }},
        {"framingTightness", 4.0, [](auto& s) { return s.framingTightness() == 3; }},
        // Enumerations take exactly a case name.
        {"defaultTarget", "fullScreen", [](auto& s) { return s.defaultTarget() == qv::CaptureTarget::fullScreen; }},
        {"defaultTarget", "FullScreen", [](auto& s) { return s.defaultTarget() == qv::CaptureTarget::activeWindow; }},
        {"defaultTarget", 1, [](auto& s) { return s.defaultTarget() == qv::CaptureTarget::activeWindow; }},
        {"defaultMode", "screenRecording", [](auto& s) { return s.defaultMode() == qv::CaptureMode::screenRecording; }},
        {"defaultMode", "recording", [](auto& s) { return s.defaultMode() == qv::CaptureMode::actionDriven; }},
        {"imageQuality", "standard", [](auto& s) { return s.imageQuality() == qv::ImageQuality::standard; }},
        {"imageQuality", "Standard", [](auto& s) { return s.imageQuality() == qv::ImageQuality::high; }},
        {"intelligenceProvider", "openAICompatible",
         [](auto& s) { return s.intelligenceProvider() == qv::IntelligenceProvider::openAICompatible; }},
        {"defaultExportFormat", "docx", [](auto& s) { return s.defaultExportFormat() == qv::ExportFormat::pdf; }},
        {"defaultExportFormat", "html", [](auto& s) { return s.defaultExportFormat() == qv::ExportFormat::html; }},
        {"applicationLanguage", "fr", [](auto& s) { return s.applicationLanguage() == qv::ApplicationLanguage::system; }},
        {"applicationLanguage", "ja", [](auto& s) { return s.applicationLanguage() == qv::ApplicationLanguage::japanese; }},
        {"applicationLanguage", "japanese", [](auto& s) { return s.applicationLanguage() == qv::ApplicationLanguage::system; }},
        // Texts take a text, exactly as stored.
        {"intelligenceModel", 5, [](auto& s) { return s.intelligenceModel() == "gpt-5-mini"; }},
        {"brandName", " Acme ", [](auto& s) { return s.brandName() == " Acme "; }},
        {"brandAccentHex", "#12345", [](auto& s) { return s.brandAccentHex() == ""; }},
        {"brandAccentHex", " #abc ", [](auto& s) { return s.brandAccentHex() == " #abc "; }},
        // The region takes exactly four numbers with an area.
        {"defaultRegion", PreferenceValue::Array{10, 20, 300, 200}, [&](auto& s) { return region(s) == QRectF(10, 20, 300, 200); }},
        {"defaultRegion", PreferenceValue::Array{10.5, 20, 300.25, 200}, [&](auto& s) { return region(s) == QRectF(10.5, 20, 300.25, 200); }},
        {"defaultRegion", PreferenceValue::Array{10, 20, 0, 200}, [&](auto& s) { return !region(s); }},
        {"defaultRegion", PreferenceValue::Array{10, 20, 300}, [&](auto& s) { return !region(s); }},
        {"defaultRegion", PreferenceValue::Array{10, 20, 300, 200, 5}, [&](auto& s) { return !region(s); }},
        {"defaultRegion", PreferenceValue::Array{10, "20", 300, 200}, [&](auto& s) { return !region(s); }},
        // JSON data takes data that decodes.
        {"pageLayout", PreferenceValue::fromData(layout),
         [](auto& s) { return s.pageLayout() == qv::PageLayout{qv::PaperSize::letter, false, qv::PageDensity::compact}; }},
        {"pageLayout", PreferenceValue::fromData(R"({"paper": "letter", "includesCover": false})"),
         [](auto& s) { return s.pageLayout() == qv::PageLayout::standard(); }},
        {"pageLayout", QString::fromUtf8(layout), [](auto& s) { return s.pageLayout() == qv::PageLayout::standard(); }},
        {"retentionPolicy", PreferenceValue::fromData(R"({"mode": "byAge", "days": 30, "count": 5})"),
         [](auto& s) { return s.retentionPolicy() == qv::RetentionPolicy(qv::RetentionPolicy::Mode::byAge, 30, 5); }},
        {"retentionPolicy", PreferenceValue::fromData("{}"),
         [](auto& s) { return s.retentionPolicy() == qv::RetentionPolicy::keepEverything; }},
        {"hotKeyBindings",
         PreferenceValue::fromData(R"({"manualShot": {"keyCode": 1, "modifiers": 9}, "launchRocket": {"keyCode": 2, "modifiers": 8}})"),
         [](auto& s) {
             return s.hotKeyBindings() == qv::HotKeyBindings{{HotKeyAction::manualShot, KeyBinding{1, HotKeyModifiers(9)}}};
         }},
        {"hotKeyBindings",
         PreferenceValue::fromData(R"({"manualShot": {"keyCode": 1, "modifiers": 9}, "launchRocket": {"keyCode": 2}})"),
         [](auto& s) { return s.hotKeyBindings().empty(); }},
        {"hotKeyBindings", PreferenceValue::fromData("[]"), [](auto& s) { return s.hotKeyBindings().empty(); }},
        // The library folder is its path text.
        {"storageBookmark", "/media/guides/", [](auto& s) { return s.storageRoot() == "/media/guides/"; }},
        {"storageBookmark", PreferenceValue::fromData("bookmark"), [](auto& s) { return !s.storageRoot(); }},
    };
    for (const Case& c : cases) {
        storeAndRelaunch({{c.key, c.stored}});
        EXPECT_TRUE(c.holds(*settings)) << c.key << " = " << readAll(store->filePath()).toStdString();
        // Reading never rewrites what is stored.
        EXPECT_EQ(store->object(c.key), c.stored) << c.key;
    }
}

TEST_F(AppSettingsTest, AssigningPublishesFirstThenWritesEvenAnUnchangedValue)
{
    storeAndRelaunch({{"framingTightness", 9}, {"brandName", 5}});
    ASSERT_EQ(settings->framingTightness(), 5);

    qv::test::EmissionCount tightness(settings.get(), &AppSettings::framingTightnessChanged);
    settings->setFramingTightness(5);
    EXPECT_EQ(tightness.count(), 1);
    EXPECT_EQ(store->object("framingTightness"), PreferenceValue(5));
    settings->setBrandName("");
    EXPECT_EQ(fileContent().value("brandName"), "");

    // Observers hear of a change before the store has it.
    std::optional<PreferenceValue> storedWhenTold;
    QObject::connect(settings.get(), &AppSettings::mergeKeystrokesChanged, settings.get(),
            [&] { storedWhenTold = store->object("mergeKeystrokes"); });
    settings->setMergeKeystrokes(false);
    EXPECT_EQ(storedWhenTold, std::nullopt);
    EXPECT_EQ(fileContent().value("mergeKeystrokes"), false);
}

TEST_F(AppSettingsTest, WritesEachSettingInItsStoredForm)
{
    customiseEverything();
    const QJsonObject file = fileContent();
    // The key names are what the former product's file shares with this one.
    const QStringList keys{"defaultTarget", "defaultRegion", "defaultMode", "mergeKeystrokes", "highlightClicks",
                           "framesByDefault", "framingTightness", "intelligenceProvider", "intelligenceEndpoint",
                           "intelligenceModel", "allowsCloudVisualAnalysis", "automaticallyRedactsSensitiveContent",
                           "defaultExportFormat", "imageQuality", "includesDocumentWatermark", "documentWatermarkText",
                           "brandName", "brandAccentHex", "brandFooterNote", "pageLayout", "retentionPolicy",
                           "storageBookmark", "hasCompletedOnboarding", "showsMenuBarItem", "opensEditorAfterCapture",
                           "usesGlobalHotKeys", "hotKeyBindings", "applicationLanguage"};
    EXPECT_EQ(AppSettings::storedSettingKeys(), keys);
    QStringList written = keys;
    written << "AppleLanguages";
    written.sort();
    EXPECT_EQ(file.keys(), written);
    EXPECT_EQ(file.value("defaultTarget"), "region");
    EXPECT_EQ(file.value("defaultMode"), "screenRecording");
    EXPECT_EQ(file.value("intelligenceProvider"), "openAICompatible");
    EXPECT_EQ(file.value("framingTightness"), 5);
    EXPECT_EQ(file.value("imageQuality"), "standard");
    EXPECT_EQ(file.value("applicationLanguage"), "ja");
    EXPECT_EQ(file.value("storageBookmark"), QString(folder.path() + "/Library"));
    EXPECT_EQ(store->array("defaultRegion"), (PreferenceValue::Array{10.0, 20.0, 300.0, 200.0}));
    EXPECT_EQ(QJsonDocument::fromJson(*store->data("pageLayout")).object(),
              (QJsonObject{{"paper", "letter"}, {"includesCover", false}, {"density", "compact"}}));
    EXPECT_EQ(QJsonDocument::fromJson(*store->data("retentionPolicy")).object(),
              (QJsonObject{{"mode", "byCount"}, {"days", 30}, {"count", 10}}));
    EXPECT_EQ(QJsonDocument::fromJson(*store->data("hotKeyBindings")).object(),
              (QJsonObject{{"togglePause", QJsonObject{{"keyCode", 35}, {"modifiers", 9}}}}));

    // The next start reads everything back; the API key is not in the file, only in the keyring.
    const QVariantMap before = snapshot(*settings);
    relaunch();
    loadKey();
    EXPECT_EQ(differences(before, snapshot(*settings)), QStringList());
    EXPECT_FALSE(readAll(store->filePath()).contains("sk-secret"));
    EXPECT_EQ(keyring->items["app.quillora.intelligence"], "sk-secret");
}

TEST_F(AppSettingsTest, ClampsTheTightnessAndIgnoresAnAccentThatIsNoColour)
{
    for (const auto& [assigned, kept] : {std::pair{0, 1}, {7, 5}, {3, 3}, {std::numeric_limits<int>::min(), 1}}) {
        settings->setFramingTightness(assigned);
        EXPECT_EQ(settings->framingTightness(), kept);
        EXPECT_EQ(store->object("framingTightness"), PreferenceValue(kept));
    }

    settings->setBrandAccentHex(" #abc\n");
    EXPECT_EQ(settings->brandAccentHex(), "#abc");
    EXPECT_EQ(store->string("brandAccentHex"), "#abc");
    qv::test::EmissionCount accent(settings.get(), &AppSettings::brandAccentHexChanged);
    for (const char* refused : {"red", "#12345", "##abc"}) {
        settings->setBrandAccentHex(refused);
        EXPECT_EQ(settings->brandAccentHex(), "#abc") << refused;
        EXPECT_EQ(store->string("brandAccentHex"), "#abc") << refused;
    }
    EXPECT_EQ(accent.count(), 0);
    settings->setBrandAccentHex("   ");
    EXPECT_EQ(store->string("brandAccentHex"), "");
}

TEST_F(AppSettingsTest, ARegionWithoutAreaIsKeptInMemoryButNotStored)
{
    settings->setDefaultRegion(QRectF(10, 20, 300, 200));
    settings->setDefaultRegion(QRectF(10, 20, 0, 200));
    EXPECT_EQ(settings->defaultRegion(), QRectF(10, 20, 0, 200));
    EXPECT_FALSE(store->object("defaultRegion"));
    relaunch();
    EXPECT_EQ(settings->defaultRegion(), std::nullopt);

    settings->setDefaultRegion(QRectF(310, 20, -300, 200)); // stored as its normalised rectangle
    EXPECT_EQ(store->array("defaultRegion"), (PreferenceValue::Array{10.0, 20.0, 300.0, 200.0}));
}

TEST_F(AppSettingsTest, TheLanguageChoiceAlsoSetsThePreferredLanguages)
{
    settings->setApplicationLanguage(qv::ApplicationLanguage::english);
    EXPECT_EQ(store->array("AppleLanguages"), PreferenceValue::Array{"en"});
    settings->setApplicationLanguage(qv::ApplicationLanguage::simplifiedChinese);
    EXPECT_EQ(store->array("AppleLanguages"), PreferenceValue::Array{"zh-Hans"});
    EXPECT_EQ(store->string("applicationLanguage"), "zh-Hans");
    settings->setApplicationLanguage(qv::ApplicationLanguage::system);
    EXPECT_FALSE(store->object("AppleLanguages"));
    EXPECT_EQ(store->string("applicationLanguage"), "system");

    EXPECT_EQ(qv::displayName(qv::ApplicationLanguage::japanese), "日本語");
    EXPECT_EQ(qv::displayName(qv::ApplicationLanguage::system), "System Language");
}

TEST_F(AppSettingsTest, RefusesAnApiKeyThatWouldBreakTheRequestHeader)
{
    keyring->items["app.quillora.intelligence"] = "sk-stored";
    relaunch();
    loadKey();
    keyring->calls.clear();
    qv::test::EmissionCount key(settings.get(), &AppSettings::intelligenceAPIKeyChanged);
    qv::test::EmissionCount state(settings.get(), &AppSettings::intelligenceCredentialStateChanged);
    const QString refusals[] = {QStringLiteral("sk-abc\r\nX-Injected: yes"), QStringLiteral("sk-abc\nX-Injected: yes"),
                                QStringLiteral("sk-abc\rX"), QString::fromUtf16(u"sk-abc\0def", 10),
                                QStringLiteral("sk-\tabc"), QString::fromUtf16(u"sk-\u0085abc")};
    for (const QString& refused : refusals) {
        EXPECT_EQ(settings->setIntelligenceAPIKey(refused),
                  QString::fromUtf8("The API key contains a line break or another control character. Copy the key "
                                    "again and paste only the key itself."))
            << refused.toStdString();
    }
    EXPECT_TRUE(keyring->calls.isEmpty());
    EXPECT_EQ(key.count(), 0);
    EXPECT_EQ(state.count(), 0);
    EXPECT_EQ(settings->intelligenceAPIKey(), "sk-stored");

    EXPECT_EQ(settings->setIntelligenceAPIKey("\r\n sk-pasted\r\n"), std::nullopt) << "only the ends are white space";
    settle(*settings);
    EXPECT_EQ(keyring->items["app.quillora.intelligence"], "sk-pasted");
}

// A keyring that answers a read only once its unlock prompt is answered, as a locked one does.
struct LockedKeyring {
    std::shared_ptr<std::promise<void>> unlock = std::make_shared<std::promise<void>>();
    std::shared_ptr<std::atomic<std::thread::id>> reader = std::make_shared<std::atomic<std::thread::id>>();
    std::shared_ptr<std::atomic<bool>> returned = std::make_shared<std::atomic<bool>>(false);
    // Held by the read alone: gone once nothing can run it any more, its thread included.
    std::weak_ptr<void> readAlive;

    qv::IntelligenceCredentialAccess access(qv::IntelligenceCredentialAccess unlocked)
    {
        auto alive = std::make_shared<int>();
        readAlive = alive;
        unlocked.read = [read = unlocked.read, answered = unlock->get_future().share(), reader = reader,
                         returned = returned, alive] {
            *reader = std::this_thread::get_id();
            answered.wait();
            const QString key = read();
            *returned = true;
            return key;
        };
        return unlocked;
    }
};

TEST_F(AppSettingsTest, ReadsTheApiKeyOnlyWhenAskedAndNeverOnTheCallersThread)
{
    keyring->items["app.quillora.intelligence"] = "sk-stored";
    relaunch();
    EXPECT_TRUE(keyring->calls.isEmpty()) << "making the settings leaves the keyring alone";
    EXPECT_FALSE(settings->isIntelligenceAPIKeyKnown());
    EXPECT_EQ(settings->intelligenceAPIKey(), "");

    LockedKeyring locked;
    AppSettings waiting(*store, std::nullopt, locked.access(qv::IntelligenceCredentialAccess::production(keyring)));
    qv::test::EmissionCount state(&waiting, &AppSettings::intelligenceCredentialStateChanged);
    waiting.loadIntelligenceAPIKey();
    waiting.loadIntelligenceAPIKey(); // one read at a time
    bool eventLoopRuns = false;
    QTimer::singleShot(0, [&] { eventLoopRuns = true; });
    EXPECT_TRUE(qv::test::waitUntil([&] { return eventLoopRuns; })) << "the prompt holds up nothing";
    EXPECT_FALSE(waiting.isIntelligenceAPIKeyKnown());
    locked.unlock->set_value();
    ASSERT_TRUE(qv::test::waitUntil([&] { return waiting.isIntelligenceAPIKeyKnown(); }));
    EXPECT_NE(locked.reader->load(), std::this_thread::get_id());
    EXPECT_EQ(waiting.intelligenceAPIKey(), "sk-stored");
    EXPECT_EQ(waiting.intelligenceCredentialState(), IntelligenceCredentialState::saved());
    EXPECT_EQ(state.count(), 1);
    EXPECT_EQ(keyring->calls.filter("find").size(), 1);

    // A key typed while the keyring still asks is newer than what the keyring then answers, also
    // when the keyring refuses to store it; whoever waits for the key has it at once.
    LockedKeyring stillLocked;
    AppSettings typing(*store, std::nullopt, stillLocked.access(qv::IntelligenceCredentialAccess::production(keyring)));
    QObject waiter;
    QStringList heard;
    typing.whenIntelligenceAPIKeyKnown(&waiter, [&] { heard.append(typing.intelligenceAPIKey()); });
    keyring->failures[{"update", "app.quillora.intelligence"}] = status::interactionNotAllowed;
    EXPECT_EQ(typing.setIntelligenceAPIKey("sk-typed"), std::nullopt) << "the write waits for the keyring, not the caller";
    EXPECT_EQ(typing.intelligenceAPIKey(), "sk-typed");
    EXPECT_TRUE(typing.isKeyringBusy());
    EXPECT_TRUE(heard.isEmpty()) << "on a later turn";
    ASSERT_TRUE(qv::test::waitUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard, QStringList{"sk-typed"});
    stillLocked.unlock->set_value();
    settle(typing);
    EXPECT_TRUE(stillLocked.returned->load());
    EXPECT_EQ(typing.intelligenceAPIKey(), "sk-typed") << "the late answer \"sk-stored\" is dropped";
    EXPECT_EQ(typing.intelligenceCredentialState(), IntelligenceCredentialState::failed(status::interactionNotAllowed));

    // Settings gone while the keyring still asks, as at a quit: its late answer reaches nobody.
    LockedKeyring orphaned;
    {
        AppSettings gone(*store, std::nullopt, orphaned.access(qv::IntelligenceCredentialAccess::production(keyring)));
        gone.loadIntelligenceAPIKey();
    }
    orphaned.unlock->set_value();
    // Once the keyring's thread has ended, its answer has been sent wherever it went; handling every
    // event sent makes an answer to the gone settings touch freed memory, which the address
    // sanitizer of the test build stops at.
    ASSERT_TRUE(qv::test::waitUntil([&] { return orphaned.readAlive.expired(); }));
    EXPECT_TRUE(orphaned.returned->load());
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

TEST_F(AppSettingsTest, KeepsTheApiKeyInTheKeyringAndShowsItsState)
{
    keyring->items["app.quillora.intelligence"] = "sk-stored";
    relaunch();
    loadKey();
    EXPECT_EQ(settings->intelligenceAPIKey(), "sk-stored");
    EXPECT_EQ(settings->intelligenceCredentialState(), IntelligenceCredentialState::saved());

    keyring->calls.clear();
    qv::test::EmissionCount state(settings.get(), &AppSettings::intelligenceCredentialStateChanged);
    settings->setIntelligenceAPIKey(" \n\t");
    EXPECT_FALSE(settings->isKeyringBusy());
    EXPECT_TRUE(keyring->calls.isEmpty());
    EXPECT_EQ(state.count(), 0);

    settings->setIntelligenceAPIKey("  sk-new \n");
    EXPECT_EQ(settings->intelligenceAPIKey(), "sk-new") << "in use at once";
    settle(*settings);
    EXPECT_EQ(keyring->items["app.quillora.intelligence"], "sk-new");
    EXPECT_EQ(settings->intelligenceAPIKey(), "sk-new");

    // A quit just after a key was typed runs no event loop, and still finds the key stored.
    settings->setIntelligenceAPIKey("sk-before-quit");
    settings->waitForKeyChanges(std::chrono::seconds(10));
    EXPECT_EQ(keyring->items["app.quillora.intelligence"], "sk-before-quit");
    settle(*settings);

    keyring->failures[{"update", "app.quillora.intelligence"}] = status::interactionNotAllowed;
    settings->setIntelligenceAPIKey("sk-refused");
    settle(*settings);
    EXPECT_EQ(settings->intelligenceAPIKey(), "sk-refused");
    EXPECT_EQ(settings->intelligenceCredentialState(), IntelligenceCredentialState::failed(status::interactionNotAllowed));
    EXPECT_FALSE(settings->save());

    keyring->failures = {{{"remove", "app.quillora.intelligence"}, status::notAvailable}};
    settings->removeIntelligenceAPIKey();
    settle(*settings);
    EXPECT_EQ(settings->intelligenceAPIKey(), "sk-refused");
    EXPECT_EQ(settings->intelligenceCredentialState(), IntelligenceCredentialState::failed(status::notAvailable));

    keyring->failures.clear();
    settings->removeIntelligenceAPIKey();
    settings->removeIntelligenceAPIKey(); // nothing stored is still success
    settle(*settings);
    EXPECT_EQ(settings->intelligenceAPIKey(), "");
    EXPECT_EQ(settings->intelligenceCredentialState(), IntelligenceCredentialState::idle());
    EXPECT_TRUE(keyring->items.empty());
    EXPECT_TRUE(settings->save());
    EXPECT_FALSE(QFile::exists(store->filePath())); // nothing of the key went to the preferences
}

TEST_F(AppSettingsTest, KeepsTheLogoInItsFile)
{
    EXPECT_TRUE(settings->setBrandLogo(std::nullopt)); // no file is no error
    ASSERT_TRUE(settings->setBrandLogo(kPNG));
    EXPECT_EQ(readAll(logoPath()), kPNG);
    relaunch();
    EXPECT_EQ(settings->brandLogoPNG(), kPNG);
    EXPECT_TRUE(settings->save());

    writeAll(logoPath(), "changed behind our back");
    EXPECT_FALSE(settings->save());

    EXPECT_TRUE(settings->setBrandLogo(std::nullopt));
    EXPECT_FALSE(QFile::exists(logoPath()));
    EXPECT_TRUE(settings->save());

    // A logo file that is no PNG is still the logo.
    QDir().mkpath(QFileInfo(logoPath()).absolutePath());
    writeAll(logoPath(), "GIF89a");
    relaunch();
    EXPECT_EQ(settings->brandLogoPNG(), "GIF89a");
}

TEST_F(AppSettingsTest, AFailedLogoWriteKeepsTheOldLogoAndShowsInSaveUntilALogoOperationSucceeds)
{
    ASSERT_TRUE(QDir().mkpath(folder.path() + "/support"));
    writeAll(folder.path() + "/support/Brand", "a file where the logo folder should be");
    EXPECT_FALSE(settings->setBrandLogo(kPNG));
    EXPECT_EQ(settings->brandLogoPNG(), std::nullopt);
    EXPECT_FALSE(settings->save());
    EXPECT_FALSE(settings->applyBrandKit({.name = "Acme", .logoPNG = kPNG}));
    EXPECT_EQ(settings->brandName(), "");

    QFile::remove(folder.path() + "/support/Brand");
    EXPECT_TRUE(settings->setBrandLogo(kPNG));
    EXPECT_TRUE(settings->save());
}

TEST_F(AppSettingsTest, AppliesABrandKitOnlyWhenItPassesThePresetChecks)
{
    ASSERT_TRUE(settings->applyBrandKit({.name = "Acme", .accentHex = " #ABC ", .logoPNG = kPNG, .footerNote = "Footer"}));
    EXPECT_EQ(settings->brandKit(), (qv::BrandKit{.name = "Acme", .accentHex = "#ABC", .logoPNG = kPNG, .footerNote = "Footer"}));
    EXPECT_EQ(store->string("brandAccentHex"), "#ABC");

    const qv::BrandKit refused[] = {
        {.name = QString(201, 'n')},
        {.accentHex = "#12345"},
        {.logoPNG = QByteArray("GIF89a")},
        {.footerNote = QString(1001, 'f')},
    };
    for (const qv::BrandKit& kit : refused) {
        EXPECT_FALSE(settings->applyBrandKit(kit));
        EXPECT_EQ(settings->brandName(), "Acme");
        EXPECT_EQ(settings->brandAccentHex(), "#ABC");
        EXPECT_EQ(readAll(logoPath()), kPNG);
    }

    // A kit without a logo removes the file.
    ASSERT_TRUE(settings->applyBrandKit({.name = "Plain"}));
    EXPECT_FALSE(QFile::exists(logoPath()));
    EXPECT_EQ(settings->brandKit(), qv::BrandKit{.name = "Plain"});
}

TEST_F(AppSettingsTest, AnObjectWithoutLogoLocationHoldsTheLogoInMemory)
{
    PreferenceStore other(kDomain, folder.path() + "/other");
    AppSettings memoryOnly(other);
    EXPECT_TRUE(memoryOnly.setBrandLogo(kPNG));
    EXPECT_TRUE(memoryOnly.applyBrandKit({.logoPNG = kPNG}));
    EXPECT_EQ(memoryOnly.brandLogoPNG(), kPNG);
    EXPECT_TRUE(memoryOnly.save());
    EXPECT_FALSE(QFile::exists(AppSettings::brandLogoURL()));
    // Nor is anything copied from the former product or flagged in that store.
    EXPECT_FALSE(other.object("quillora.didMigrateLegacyDefaults"));
}

TEST_F(AppSettingsTest, StoresTheLibraryFolderAsItsPath)
{
    settings->setStorageRoot(folder.path() + "/Guides");
    EXPECT_EQ(store->string("storageBookmark"), folder.path() + "/Guides");
    relaunch();
    EXPECT_EQ(settings->storageRoot(), folder.path() + "/Guides");
    EXPECT_EQ(settings->effectiveStorageRoot(), folder.path() + "/Guides");

    settings->setStorageRoot(std::nullopt);
    EXPECT_FALSE(store->object("storageBookmark"));
    EXPECT_EQ(settings->effectiveStorageRoot(), qv::SessionStore::defaultRoot());
}

TEST_F(AppSettingsTest, ValidatesAndStoresHotKeyBindings)
{
    const KeyBinding optionCommandFour{21, HotKeyModifiers::option | HotKeyModifiers::command};
    qv::test::EmissionCount published(settings.get(), &AppSettings::hotKeyBindingsChanged);
    EXPECT_EQ(settings->setBinding(optionCommandFour, HotKeyAction::toggleCapture),
              qv::HotKeyRejection::takenBy(HotKeyAction::manualShot));
    EXPECT_EQ(settings->setBinding({12, HotKeyModifiers::command}, HotKeyAction::toggleCapture),
              qv::HotKeyRejection::reservedBySystem());
    EXPECT_EQ(published.count(), 0);
    EXPECT_FALSE(QFile::exists(store->filePath()));

    // The action's own default is accepted and stands as an explicit entry.
    EXPECT_EQ(settings->setBinding(optionCommandFour, HotKeyAction::manualShot), std::nullopt);
    EXPECT_EQ(settings->hotKeyBindings(), (qv::HotKeyBindings{{HotKeyAction::manualShot, optionCommandFour}}));
    EXPECT_EQ(QJsonDocument::fromJson(*store->data("hotKeyBindings")).object(),
              (QJsonObject{{"manualShot", QJsonObject{{"keyCode", 21}, {"modifiers", 10}}}}));

    // A customised binding is what later validation compares against.
    const KeyBinding labelled{31, HotKeyModifiers::control | HotKeyModifiers::option, "o"};
    ASSERT_EQ(settings->setBinding(labelled, HotKeyAction::undoLastStep), std::nullopt);
    EXPECT_EQ(settings->binding(HotKeyAction::undoLastStep), labelled);
    EXPECT_EQ(settings->setBinding({31, HotKeyModifiers::control | HotKeyModifiers::option, "x"}, HotKeyAction::togglePause),
              qv::HotKeyRejection::takenBy(HotKeyAction::undoLastStep));
    relaunch();
    EXPECT_EQ(settings->binding(HotKeyAction::undoLastStep), labelled);
    EXPECT_EQ(settings->effectiveHotKeyBindings().at(HotKeyAction::togglePause), qv::defaultBinding(HotKeyAction::togglePause));

    settings->resetBinding(HotKeyAction::undoLastStep);
    EXPECT_TRUE(store->data("hotKeyBindings"));
    settings->resetBinding(HotKeyAction::manualShot);
    EXPECT_FALSE(store->object("hotKeyBindings"));
    EXPECT_EQ(settings->binding(HotKeyAction::manualShot), qv::defaultBinding(HotKeyAction::manualShot));
}

TEST_F(AppSettingsTest, EachResetGroupResetsExactlyItsSettings)
{
    struct Group {
        const char* name;
        std::function<void(AppSettings&)> reset;
        QStringList settings;
        QStringList removedKeys = {};
    };
    const Group groups[] = {
        {"capture", &AppSettings::resetCaptureDefaults,
         {"defaultMode", "defaultRegion", "defaultTarget", "highlightClicks", "mergeKeystrokes"},
         {"defaultRegion"}},
        {"intelligence", &AppSettings::resetIntelligenceDefaults,
         {"allowsCloudVisualAnalysis", "framesByDefault", "framingTightness", "intelligenceEndpoint",
          "intelligenceModel", "intelligenceProvider"}},
        {"storage", &AppSettings::resetStorageDefaults, {"imageQuality", "retentionPolicy", "storageRoot"},
         {"storageBookmark"}},
        {"branding", [](AppSettings& s) { EXPECT_TRUE(s.resetBrandingDefaults()); },
         {"brandAccentHex", "brandFooterNote", "brandLogoPNG", "brandName", "defaultExportFormat",
          "documentWatermarkText", "includesDocumentWatermark", "pageLayout"}},
        {"general", &AppSettings::resetGeneralDefaults,
         {"applicationLanguage", "hotKeyBindings", "opensEditorAfterCapture", "showsMenuBarItem", "usesGlobalHotKeys"},
         {"AppleLanguages", "hotKeyBindings"}},
    };
    for (const Group& group : groups) {
        customiseEverything();
        const QVariantMap before = snapshot(*settings);
        group.reset(*settings);
        const QVariantMap after = snapshot(*settings);
        EXPECT_EQ(differences(before, after), group.settings) << group.name;
        for (const QString& key : group.removedKeys)
            EXPECT_FALSE(store->object(key)) << group.name << " " << key.toStdString();

        // What a group resets reads as the default at the next start as well.
        relaunch();
        PreferenceStore empty(kDomain, folder.path() + "/empty");
        const QVariantMap defaults = snapshot(AppSettings(empty));
        for (const QString& name : group.settings)
            EXPECT_EQ(snapshot(*settings).value(name), defaults.value(name)) << group.name << " " << name.toStdString();
    }
}

TEST_F(AppSettingsTest, ResetToDefaultsKeepsTheApiKeyAndCompletesOnboarding)
{
    customiseEverything();
    store->set("quillora.didMigrateLegacyDefaults", true);
    store->set("library.viewMode", "list");
    qv::test::EmissionCount onboarding(settings.get(), &AppSettings::hasCompletedOnboardingChanged);
    settings->resetToDefaults();

    PreferenceStore empty(kDomain, folder.path() + "/empty");
    const QVariantMap defaults = snapshot(AppSettings(empty));
    EXPECT_EQ(differences(defaults, snapshot(*settings)),
              QStringList({"hasCompletedOnboarding", "intelligenceAPIKey", "intelligenceCredentialState"}));
    EXPECT_TRUE(settings->hasCompletedOnboarding());
    EXPECT_EQ(onboarding.count(), 1);

    QStringList expectedKeys = AppSettings::storedSettingKeys();
    for (const char* absent : {"defaultRegion", "hotKeyBindings", "storageBookmark"})
        expectedKeys.removeOne(absent);
    expectedKeys << "library.viewMode" << "quillora.didMigrateLegacyDefaults";
    expectedKeys.sort();
    EXPECT_EQ(fileContent().keys(), expectedKeys);

    relaunch();
    loadKey();
    EXPECT_EQ(differences(defaults, snapshot(*settings)),
              QStringList({"hasCompletedOnboarding", "intelligenceAPIKey", "intelligenceCredentialState"}));
    EXPECT_EQ(settings->intelligenceAPIKey(), "sk-secret");
}

TEST_F(AppSettingsTest, AStoreThatCannotBeWrittenIsReportedAndRetried)
{
    const QString blocked = folder.path() + "/blocked";
    writeAll(blocked, "a file where the preferences folder should be");
    PreferenceStore unwritable(kDomain, blocked);
    AppSettings s(unwritable);
    qv::test::EmissionCount reports(&s, &AppSettings::preferenceWriteErrorChanged);

    s.setBrandName("Acme");
    EXPECT_EQ(s.brandName(), "Acme");
    EXPECT_TRUE(s.preferenceWriteError().contains(blocked)) << s.preferenceWriteError().toStdString();
    EXPECT_EQ(reports.count(), 1);
    EXPECT_FALSE(s.save());

    QFile::remove(blocked);
    s.setShowsMenuBarItem(false); // the next write takes every value along
    EXPECT_EQ(s.preferenceWriteError(), "");
    EXPECT_TRUE(s.save());
    PreferenceStore reread(kDomain, blocked);
    EXPECT_EQ(AppSettings(reread).brandName(), "Acme");
}

class LegacyCopy : public ::testing::Test {
protected:
    QTemporaryDir folder;
    void writeLegacy(const QByteArray& json) { writeAll(folder.path() + "/com.vantrell.mac.json", json); }
};

TEST_F(LegacyCopy, CopiesOnceWhatTheCurrentDomainLacksAndNothingElse)
{
    writeLegacy(R"({"brandName": "Old", "mergeKeystrokes": false, "framingTightness": "odd",
                    "AppleLanguages": ["ja"], "hotKeyBindings": {"$data": "e30="}, "someOtherKey": 1})");
    {
        PreferenceStore store(kDomain, folder.path());
        store.set("brandName", "Current");
        AppSettings::migrateLegacyDefaults(store, kDomain, "com.vantrell.mac");
    }
    PreferenceStore store(kDomain, folder.path());
    EXPECT_EQ(store.persistentDomain(kDomain),
              (PreferenceValue::Dictionary{{"brandName", "Current"},
                                           {"mergeKeystrokes", false},
                                           {"framingTightness", "odd"},
                                           {"AppleLanguages", PreferenceValue::Array{"ja"}},
                                           {"hotKeyBindings", PreferenceValue::fromData("{}")},
                                           {"quillora.didMigrateLegacyDefaults", true}}));

    // Once flagged, nothing is copied again, even for keys that went missing since.
    store.remove("mergeKeystrokes");
    AppSettings::migrateLegacyDefaults(store, kDomain, "com.vantrell.mac");
    EXPECT_FALSE(store.object("mergeKeystrokes"));
}

TEST_F(LegacyCopy, SetsTheFlagEvenWithoutAFormerDomain)
{
    PreferenceStore store(kDomain, folder.path());
    AppSettings::migrateLegacyDefaults(store, kDomain, "com.vantrell.mac");
    EXPECT_EQ(store.persistentDomain(kDomain), (PreferenceValue::Dictionary{{"quillora.didMigrateLegacyDefaults", true}}));

    // A flag of any value counts.
    QDir().mkpath(folder.path() + "/flagged");
    writeAll(folder.path() + "/flagged/com.vantrell.mac.json", R"({"brandName": "Old"})");
    PreferenceStore flagged(kDomain, folder.path() + "/flagged");
    flagged.set("quillora.didMigrateLegacyDefaults", "no");
    AppSettings::migrateLegacyDefaults(flagged, kDomain, "com.vantrell.mac");
    EXPECT_FALSE(flagged.object("brandName"));
}

} // namespace
