// A Secret Service whose one collection is locked, as a login keyring locked after an automatic
// login looks to a program. It serves the session bus it is started on, holds one item for any
// search, and prints "prompted" whenever a client starts the unlock prompt. The prompt is never
// answered, unless it is started with --key KEY: then Unlock() of the interface
// app.quillora.test.Prompter at /prompter answers it as a person typing the password would (the
// collection opens and its item holds KEY).
// With --accessibility-bus ADDRESS it also tells the programs on its bus where the desktop's
// accessibility bus is (org.a11y.Bus, assistive technologies on), as a desktop's session bus does.
#include <QCommandLineParser>
#include <QDBusAbstractAdaptor>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

#include <cstdio>

namespace {

using AttributeMap = QMap<QString, QString>;

// A secret as the Secret Service hands it over, for the "plain" algorithm: (oayays).
struct Secret {
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
using ObjectSecrets = QMap<QDBusObjectPath, Secret>;

QDBusArgument& operator<<(QDBusArgument& argument, const Secret& secret)
{
    argument.beginStructure();
    argument << secret.session << secret.parameters << secret.value << secret.contentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, Secret& secret)
{
    argument.beginStructure();
    argument >> secret.session >> secret.parameters >> secret.value >> secret.contentType;
    argument.endStructure();
    return argument;
}

const QString kService = QStringLiteral("/org/freedesktop/secrets");
const QString kSession = QStringLiteral("/org/freedesktop/secrets/session/s1");
const QString kItem = QStringLiteral("/org/freedesktop/secrets/collection/login/1");
const QString kPrompt = QStringLiteral("/org/freedesktop/secrets/prompt/u1");

// What the keyring holds and whether it is open.
struct Keyring {
    QByteArray key;
    bool unlocked = false;

    Secret secret() const { return {QDBusObjectPath(kSession), {}, key, QStringLiteral("text/plain")}; }
};

class Service : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

public:
    explicit Service(const Keyring& keyring)
        : m_keyring(keyring)
    {
    }

public Q_SLOTS:
    QDBusVariant OpenSession(const QString& algorithm, const QDBusVariant&, QDBusObjectPath& session)
    {
        if (algorithm != u"plain")
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), algorithm);
        session = QDBusObjectPath(kSession);
        return QDBusVariant(QString());
    }
    QList<QDBusObjectPath> SearchItems(const AttributeMap&, QList<QDBusObjectPath>& locked)
    {
        if (m_keyring.unlocked)
            return {QDBusObjectPath(kItem)};
        locked = {QDBusObjectPath(kItem)};
        return {};
    }
    QList<QDBusObjectPath> Unlock(const QList<QDBusObjectPath>& objects, QDBusObjectPath& prompt)
    {
        if (m_keyring.unlocked)
            return objects;
        prompt = QDBusObjectPath(kPrompt);
        return {};
    }
    ObjectSecrets GetSecrets(const QList<QDBusObjectPath>& items, const QDBusObjectPath&)
    {
        ObjectSecrets secrets;
        if (m_keyring.unlocked && items.contains(QDBusObjectPath(kItem)))
            secrets.insert(QDBusObjectPath(kItem), m_keyring.secret());
        return secrets;
    }

private:
    const Keyring& m_keyring;
};

class Item : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Item")
    Q_PROPERTY(bool Locked READ locked)
    Q_PROPERTY(QString Label READ label)
    Q_PROPERTY(AttributeMap Attributes READ attributes)
    Q_PROPERTY(qulonglong Created READ stamp)
    Q_PROPERTY(qulonglong Modified READ stamp)

public:
    explicit Item(const Keyring& keyring)
        : m_keyring(keyring)
    {
    }
    bool locked() const { return !m_keyring.unlocked; }
    QString label() const { return QStringLiteral("app.quillora.intelligence"); }
    AttributeMap attributes() const
    {
        return {{QStringLiteral("service"), QStringLiteral("app.quillora.intelligence")},
                {QStringLiteral("account"), QStringLiteral("api-key")}};
    }
    qulonglong stamp() const { return 1700000000; }

public Q_SLOTS:
    Secret GetSecret(const QDBusObjectPath&)
    {
        if (!m_keyring.unlocked)
            sendErrorReply(QStringLiteral("org.freedesktop.Secret.Error.IsLocked"), QStringLiteral("locked"));
        return m_keyring.secret();
    }

private:
    const Keyring& m_keyring;
};

// Prompt() returns at once; Completed follows only once the person answers (Prompter).
class UnlockPrompt : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Prompt")

public Q_SLOTS:
    void Prompt(const QString&)
    {
        std::printf("prompted\n");
        std::fflush(stdout);
    }
    void Dismiss() {}

Q_SIGNALS:
    void Completed(bool dismissed, const QDBusVariant& result);
};

// The person in front of the prompt.
class Prompter : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.quillora.test.Prompter")

public:
    Prompter(Keyring& keyring, UnlockPrompt& prompt)
        : m_keyring(keyring), m_prompt(prompt)
    {
    }

public Q_SLOTS:
    void Unlock()
    {
        m_keyring.unlocked = true;
        // The item's cached state first, as a keyring daemon tells it, then the prompt's answer.
        QDBusMessage changed = QDBusMessage::createSignal(kItem, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("PropertiesChanged"));
        changed << QStringLiteral("org.freedesktop.Secret.Item") << QVariantMap{{QStringLiteral("Locked"), false}}
                << QStringList();
        QDBusConnection::sessionBus().send(changed);
        Q_EMIT m_prompt.Completed(false, QDBusVariant(QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kItem)})));
    }

private:
    Keyring& m_keyring;
    UnlockPrompt& m_prompt;
};

// Where the desktop's accessibility bus is, and that assistive technologies are on: the two
// interfaces of org.a11y.Bus at /org/a11y/bus.
class AccessibilityBus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Bus")

public:
    AccessibilityBus(QObject* object, QString address)
        : QDBusAbstractAdaptor(object), m_address(std::move(address))
    {
    }

public Q_SLOTS:
    QString GetAddress() const { return m_address; }

private:
    QString m_address;
};

class AccessibilityStatus : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.a11y.Status")
    Q_PROPERTY(bool IsEnabled READ isEnabled)
    Q_PROPERTY(bool ScreenReaderEnabled READ screenReaderEnabled)

public:
    explicit AccessibilityStatus(QObject* object)
        : QDBusAbstractAdaptor(object)
    {
    }
    bool isEnabled() const { return true; }
    bool screenReaderEnabled() const { return false; }
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser arguments;
    const QCommandLineOption keyOption(QStringLiteral("key"), QStringLiteral("The key the item holds."),
                                       QStringLiteral("key"));
    arguments.addOption(keyOption);
    const QCommandLineOption accessibilityOption(QStringLiteral("accessibility-bus"),
                                                 QStringLiteral("The address of the desktop's accessibility bus."),
                                                 QStringLiteral("address"));
    arguments.addOption(accessibilityOption);
    arguments.process(application);

    // Under its alias too: the slots and the property name the type so.
    qRegisterMetaType<AttributeMap>("AttributeMap");
    qDBusRegisterMetaType<AttributeMap>();
    qDBusRegisterMetaType<Secret>();
    qRegisterMetaType<ObjectSecrets>("ObjectSecrets");
    qDBusRegisterMetaType<ObjectSecrets>();
    qDBusRegisterMetaType<QList<QDBusObjectPath>>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Keyring keyring{.key = arguments.value(keyOption).toUtf8()};
    Service service(keyring);
    Item item(keyring);
    UnlockPrompt prompt;
    Prompter prompter(keyring, prompt);
    const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                     | QDBusConnection::ExportAllSignals;
    bool served = bus.registerObject(kService, &service, all) && bus.registerObject(kItem, &item, all)
                  && bus.registerObject(kPrompt, &prompt, all);
    if (arguments.isSet(keyOption))
        served = served && bus.registerObject(QStringLiteral("/prompter"), &prompter, all);
    QObject accessibility;
    new AccessibilityBus(&accessibility, arguments.value(accessibilityOption));
    new AccessibilityStatus(&accessibility);
    if (arguments.isSet(accessibilityOption)) {
        served = served && bus.registerObject(QStringLiteral("/org/a11y/bus"), &accessibility)
                 && bus.registerService(QStringLiteral("org.a11y.Bus"));
    }
    if (!served || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "cannot serve the session bus: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return application.exec();
}

#include "LockedSecretService.moc"
