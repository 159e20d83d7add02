// The API key typed into the settings window goes to a real gnome-keyring on a session bus of its
// own and comes back from it at the next start; the field never shows it and no file holds it.
#include "AppSettings.h"
#include "HeadlessServices.h"
#include "IntelligenceCredentialAccess.h"
#include "IntelligenceDiagnostics.h"
#include "PreferenceStore.h"
#include "QVLocalized.h"
#include "QVSymbolLabel.h"
#include "TestEnvironment.h"
#include "settingswindow/GlobalHotKeyState.h"
#include "settingswindow/SettingsPresenter.h"
#include "settingswindow/SettingsView.h"

#include <QAbstractButton>
#include <QDirIterator>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using namespace std::chrono_literals;

namespace {

const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");

class SettingsKeyringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!test::processSessionBus().isRunning())
            GTEST_SKIP() << "no private session bus: " << test::processSessionBus().failure().toStdString();
        if (!test::hasProgram(QStringLiteral("gnome-keyring-daemon")))
            GTEST_SKIP() << "gnome-keyring-daemon is not installed";
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = test::processSessionBus().environment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
        environment.remove(QStringLiteral("DISPLAY"));
        if (!keyring.start(QStringLiteral("gnome-keyring-daemon"),
                           {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")},
                           environment, "keyring-password")
            || !test::processSessionBus().waitForName(kSecretsName, true, 10s))
            GTEST_SKIP() << "gnome-keyring could not start: " << keyring.failure().toStdString();
    }

    void TearDown() override
    {
        if (!keyring.isRunning())
            return;
        keyring.stop();
        test::processSessionBus().waitForName(kSecretsName, false, 10s);
    }

    // The settings as one start of the program reads them, over the real keyring.
    std::unique_ptr<AppSettings> openSettings()
    {
        stores.push_back(std::make_unique<PreferenceStore>(QStringLiteral("app.quillora.mac"), folder.path()));
        return std::make_unique<AppSettings>(*stores.back(), folder.filePath(QStringLiteral("logo.png")),
                                             IntelligenceCredentialAccess::production());
    }

    std::unique_ptr<SettingsView> openWindow(AppSettings& settings)
    {
        SettingsServices services;
        services.settings = &settings;
        services.hotKeys = &hotKeys;
        services.diagnostics = &diagnostics;
        auto window = std::make_unique<SettingsView>(services);
        window->show();
        window->presenter().select(SettingsSection::intelligence);
        return window;
    }

    QStringList filesHolding(const QByteArray& text) const
    {
        QStringList holding;
        for (const QString& root : {folder.path(), home.path(), qEnvironmentVariable("QV_TEST_HOME")}) {
            QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
            while (files.hasNext()) {
                const QString path = files.next();
                if (test::readAll(path).contains(text))
                    holding.append(path);
            }
        }
        return holding;
    }

    QTemporaryDir home;
    QTemporaryDir folder;
    test::ServiceProcess keyring;
    std::vector<std::unique_ptr<PreferenceStore>> stores;
    GlobalHotKeyState hotKeys;
    IntelligenceDiagnostics diagnostics{folder.filePath(QStringLiteral("intelligence-log.json"))};
};

TEST_F(SettingsKeyringTest, ATypedKeyIsKeptInTheKeyringAndReadBackAtTheNextStart)
{
    const QString key = QStringLiteral("sk-desktop-7f3a-c91e");
    {
        std::unique_ptr<AppSettings> settings = openSettings();
        settings->setIntelligenceProvider(IntelligenceProvider::openAICompatible);
        std::unique_ptr<SettingsView> window = openWindow(*settings);
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("settings.intelligence.apiKey"));
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QTest::keyClicks(field, key);
        QTest::keyClick(field, Qt::Key_Return);
        auto* status = window->findChild<QVSymbolLabel*>(QStringLiteral("settings.intelligence.keyStatus"));
        ASSERT_TRUE(test::waitUntil([&] { return status->text() == QVLocalized(QStringLiteral("settings.ai.apiKey.saved")); }, 10s))
            << status->text().toStdString();
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_TRUE(settings->save());
    }

    // The next start finds the key in the keyring; the window says one is stored without showing it.
    std::unique_ptr<AppSettings> again = openSettings();
    EXPECT_TRUE(again->intelligenceAPIKey().isEmpty()) << "read only when the cloud is used";
    again->loadIntelligenceAPIKey();
    ASSERT_TRUE(test::waitUntil([&] { return again->isIntelligenceAPIKeyKnown(); }, 10s));
    EXPECT_EQ(again->intelligenceAPIKey(), key);
    EXPECT_EQ(again->intelligenceProvider(), IntelligenceProvider::openAICompatible);
    std::unique_ptr<SettingsView> window = openWindow(*again);
    EXPECT_TRUE(window->findChild<QLineEdit*>(QStringLiteral("settings.intelligence.apiKey"))->text().isEmpty());
    auto* remove = window->findChild<QAbstractButton*>(QStringLiteral("settings.intelligence.removeKey"));
    ASSERT_NE(remove, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return remove->isVisible(); }, 5s));
    EXPECT_EQ(filesHolding(key.toUtf8()), QStringList());

    // Removed from the window: gone from the keyring too.
    remove->click();
    ASSERT_TRUE(test::waitUntil([&] { return !again->isKeyringBusy(); }, 10s));
    EXPECT_TRUE(again->intelligenceAPIKey().isEmpty());
    EXPECT_EQ(again->intelligenceCredentialState(), IntelligenceCredentialState::idle());
    std::unique_ptr<AppSettings> last = openSettings();
    last->loadIntelligenceAPIKey();
    ASSERT_TRUE(test::waitUntil([&] { return last->isIntelligenceAPIKeyKnown(); }, 10s));
    EXPECT_TRUE(last->intelligenceAPIKey().isEmpty());
}

} // namespace
