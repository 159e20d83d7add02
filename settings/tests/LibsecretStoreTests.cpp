// The credential store against a real gnome-keyring on a private session bus, and the statuses
// libsecret's errors become; also the shared settings, which use this keyring.
#include "AppSettings.h"
#include "HeadlessServices.h"
#include "IntelligenceCredentialAccess.h"
#include "KeychainStatus.h"
#include "TestEnvironment.h"
#include "linux/LibsecretStore.h"

#include <QDirIterator>
#include <QMutex>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <libsecret/secret.h>

namespace {

using qv::IntelligenceCredentialAccess;
using qv::LibsecretStore;
namespace status = qv::KeychainStatus;
using namespace std::chrono_literals;

const QString kCurrent = QStringLiteral("app.quillora.intelligence");
const QString kFormer = QStringLiteral("com.vantrell.intelligence");
const QString kSecretsName = QStringLiteral("org.freedesktop.secrets");

TEST(KeychainStatus, StandsForSecretServiceErrors)
{
    struct Case {
        GQuark domain;
        int code;
        std::int32_t expected;
    };
    const Case cases[] = {
        {G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN, status::notAvailable},
        {G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER, status::notAvailable},
        {G_DBUS_ERROR, G_DBUS_ERROR_TIMEOUT, status::notAvailable},
        {G_IO_ERROR, G_IO_ERROR_NOT_FOUND, status::notAvailable}, // no session bus at that address
        {G_IO_ERROR, G_IO_ERROR_CLOSED, status::notAvailable},
        {G_IO_ERROR, G_IO_ERROR_CANCELLED, status::userCanceled},
        {G_IO_ERROR, G_IO_ERROR_DBUS_ERROR, status::internalComponent}, // a refusal the service named itself
        {G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED, status::authorizationFailed},
        {G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, status::internalComponent},
        {SECRET_ERROR, SECRET_ERROR_IS_LOCKED, status::interactionNotAllowed},
        {SECRET_ERROR, SECRET_ERROR_NO_SUCH_OBJECT, status::noSuchKeychain},
        {SECRET_ERROR, SECRET_ERROR_PROTOCOL, status::internalComponent},
    };
    for (const Case& c : cases) {
        GError* error = g_error_new_literal(c.domain, c.code, "test");
        EXPECT_EQ(qv::keychainStatus(error), c.expected) << g_quark_to_string(c.domain) << " " << c.code;
        g_error_free(error);
    }
}

// Every message the program and its libraries log while it lives.
class LogCapture {
public:
    LogCapture()
    {
        s_messages.clear();
        m_previousQt = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
            const QMutexLocker lock(&s_mutex);
            s_messages.append(message);
        });
        m_previousGLib = g_log_set_default_handler(
            [](const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
                const QMutexLocker lock(&s_mutex);
                s_messages.append(QString::fromUtf8(message));
            },
            nullptr);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previousQt);
        g_log_set_default_handler(m_previousGLib, nullptr);
    }
    QStringList messages() const
    {
        const QMutexLocker lock(&s_mutex);
        return s_messages;
    }

private:
    static inline QMutex s_mutex;
    static inline QStringList s_messages;
    QtMessageHandler m_previousQt;
    GLogFunc m_previousGLib;
};

// The files under the test's home that hold `secret` as text (a plaintext copy would be one).
QStringList filesHolding(const QString& secret)
{
    QStringList holding;
    QDirIterator it(qv::test::isolatedHome(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (qv::test::readAll(path).contains(secret.toUtf8()))
            holding.append(path);
    }
    return holding;
}

// libsecret keeps one session-bus connection per process, so every test of this process talks to
// the same private bus. It activates nothing: the Secret Service is there only while a test runs its
// own gnome-keyring on it.
class SecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        bus = &qv::test::processSessionBus();
        if (!bus->isRunning())
            GTEST_SKIP() << "no private session bus: " << bus->failure().toStdString();
    }

    // Starts gnome-keyring with an unlocked login keyring in a home of its own.
    void startKeyring()
    {
        if (!qv::test::hasProgram("gnome-keyring-daemon"))
            GTEST_SKIP() << "gnome-keyring-daemon is not installed";
        QDir(keyringHome.path()).mkpath("runtime");
        QFile::setPermissions(keyringHome.filePath("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = bus->environment();
        environment.insert("HOME", keyringHome.path());
        environment.insert("XDG_DATA_HOME", keyringHome.filePath("data"));
        environment.insert("XDG_CONFIG_HOME", keyringHome.filePath("config"));
        environment.insert("XDG_CACHE_HOME", keyringHome.filePath("cache"));
        environment.insert("XDG_RUNTIME_DIR", keyringHome.filePath("runtime"));
        environment.remove("DISPLAY");
        if (!keyring.start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"}, environment,
                           "keyring-password")
            || !bus->waitForName(kSecretsName, true, 10s))
            GTEST_SKIP() << "gnome-keyring could not start: " << keyring.failure().toStdString();
    }

    void TearDown() override
    {
        if (!keyring.isRunning())
            return;
        keyring.stop();
        bus->waitForName(kSecretsName, false, 10s);
    }

    qv::test::PrivateSessionBus* bus = nullptr;
    QTemporaryDir keyringHome;
    qv::test::ServiceProcess keyring;
};

// A password with the attributes service and account, as other programs write and read it: under
// the generic schema name, or (`anySchema`) whatever schema name the item carries.
SecretSchema passwordSchema(bool anySchema)
{
    SecretSchema schema{};
    schema.name = "org.freedesktop.Secret.Generic";
    schema.flags = anySchema ? SECRET_SCHEMA_DONT_MATCH_NAME : SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

// The former product's item as another program left it, under a schema name not ours.
bool storeFormerItem(const char* key)
{
    const SecretSchema generic = passwordSchema(false);
    return secret_password_store_sync(&generic, SECRET_COLLECTION_DEFAULT, "former", key, nullptr, nullptr, "service",
                                      "com.vantrell.intelligence", "account", "api-key", nullptr);
}

QString lookUp(const QString& service)
{
    const SecretSchema schema = passwordSchema(true);
    gchar* password = secret_password_lookup_sync(&schema, nullptr, nullptr, "service",
                                                  service.toUtf8().constData(), "account", "api-key", nullptr);
    const QString text = QString::fromUtf8(password);
    secret_password_free(password);
    return text;
}

TEST_F(SecretServiceTest, StoresAndReadsBackANonAsciiKeyWithoutLoggingIt)
{
    startKeyring();
    if (IsSkipped())
        return;
    const LogCapture log;
    const QString key = QStringLiteral("sk-Schlüssel-密钥-キー-🔑");
    const IntelligenceCredentialAccess access = IntelligenceCredentialAccess::production();

    EXPECT_EQ(access.read(), QString());
    ASSERT_EQ(access.write(key), status::success);
    EXPECT_EQ(access.read(), key);
    EXPECT_EQ(lookUp(kCurrent), key);

    // Writing again replaces the secret of the one item.
    ASSERT_EQ(access.write(key + "2"), status::success);
    EXPECT_EQ(access.read(), key + "2");

    EXPECT_EQ(access.remove(), status::success);
    EXPECT_EQ(access.read(), QString());
    EXPECT_EQ(LibsecretStore().find(kCurrent, "api-key").status, status::itemNotFound);

    EXPECT_FALSE(log.messages().join('\n').contains("Schlüssel"));
    EXPECT_EQ(filesHolding(key), QStringList());
}

TEST_F(SecretServiceTest, CarriesTheFormerKeyForwardAndRemovesBothItems)
{
    startKeyring();
    if (IsSkipped())
        return;
    ASSERT_TRUE(storeFormerItem("former-key"));
    const IntelligenceCredentialAccess access = IntelligenceCredentialAccess::production();

    EXPECT_EQ(access.read(), "former-key");
    EXPECT_EQ(lookUp(kCurrent), "former-key");
    EXPECT_EQ(lookUp(kFormer), "former-key");

    EXPECT_EQ(access.remove(), status::success);
    EXPECT_EQ(LibsecretStore().find(kCurrent, "api-key").status, status::itemNotFound);
    EXPECT_EQ(LibsecretStore().find(kFormer, "api-key").status, status::itemNotFound);
}

TEST_F(SecretServiceTest, WithoutASecretServiceReportsUnavailableAndStoresNothing)
{
    ASSERT_TRUE(bus->waitForName(kSecretsName, false, 10s));
    const LogCapture log;
    const QString key = QStringLiteral("sk-never-written-Schlüssel");
    const IntelligenceCredentialAccess access = IntelligenceCredentialAccess::production();

    EXPECT_EQ(access.write(key), status::notAvailable);
    EXPECT_EQ(access.read(), QString());
    EXPECT_EQ(access.remove(), status::notAvailable);

    const QString logged = log.messages().join('\n');
    EXPECT_TRUE(logged.contains("failed with status -25291")) << logged.toStdString();
    EXPECT_FALSE(logged.contains("Schlüssel"));
    EXPECT_EQ(filesHolding(key), QStringList());
}

TEST_F(SecretServiceTest, TheSharedSettingsTakeOverTheFormerProductAndKeepTheKeyInTheKeyringOnly)
{
    startKeyring();
    if (IsSkipped())
        return;
    ASSERT_TRUE(storeFormerItem("former-key"));
    qv::test::writeAll(qv::PreferenceStore::defaultFolder() + "/com.vantrell.mac.json",
                       R"({"brandName": "Former", "AppleLanguages": ["ja"]})");
    const LogCapture log;

    qv::AppSettings& settings = qv::AppSettings::shared();
    EXPECT_EQ(&settings, &qv::AppSettings::shared());
    EXPECT_EQ(settings.brandName(), "Former");
    settings.loadIntelligenceAPIKey();
    ASSERT_TRUE(qv::test::waitUntil([&] { return settings.isIntelligenceAPIKeyKnown(); }));
    EXPECT_EQ(settings.intelligenceAPIKey(), "former-key");
    EXPECT_EQ(settings.intelligenceCredentialState(), qv::IntelligenceCredentialState::saved());
    const qv::PreferenceStore& store = qv::PreferenceStore::standard();
    EXPECT_EQ(store.object("quillora.didMigrateLegacyDefaults"), qv::PreferenceValue(true));
    EXPECT_EQ(store.array("AppleLanguages"), qv::PreferenceValue::Array{"en"}); // the language already chosen stays

    const QString key = QStringLiteral("sk-shared-Schlüssel");
    settings.setIntelligenceAPIKey(key);
    ASSERT_TRUE(qv::test::waitUntil([&] { return !settings.isKeyringBusy(); }));
    EXPECT_EQ(lookUp(kCurrent), key);
    const QByteArray png("\x89PNG\r\n\x1A\nlogo", 12);
    ASSERT_TRUE(settings.setBrandLogo(png));
    EXPECT_EQ(qv::test::readAll(qv::AppSettings::brandLogoURL()), png);
    EXPECT_TRUE(settings.save());

    EXPECT_EQ(filesHolding(key), QStringList());
    EXPECT_FALSE(log.messages().join('\n').contains("Schlüssel"));
}

} // namespace
