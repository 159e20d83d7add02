// A Secret Service whose one collection is locked and whose unlock prompt is never answered, as
// a login keyring locked after an automatic login looks to a program while nobody types its
// password. It serves the session bus it is started on, holds one item for any search, and
// prints "prompted" when a client starts the unlock prompt.
#include <QCoreApplication>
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

const QString kService = QStringLiteral("/org/freedesktop/secrets");
const QString kItem = QStringLiteral("/org/freedesktop/secrets/collection/login/1");
const QString kPrompt = QStringLiteral("/org/freedesktop/secrets/prompt/u1");

class Service : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Service")

public Q_SLOTS:
    QDBusVariant OpenSession(const QString& algorithm, const QDBusVariant&, QDBusObjectPath& session)
    {
        if (algorithm != u"plain")
            sendErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"), algorithm);
        session = QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/session/s1"));
        return QDBusVariant(QString());
    }
    QList<QDBusObjectPath> SearchItems(const AttributeMap&, QList<QDBusObjectPath>& locked)
    {
        locked = {QDBusObjectPath(kItem)};
        return {};
    }
    QList<QDBusObjectPath> Unlock(const QList<QDBusObjectPath>&, QDBusObjectPath& prompt)
    {
        prompt = QDBusObjectPath(kPrompt);
        return {};
    }
};

class Item : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Secret.Item")
    Q_PROPERTY(bool Locked READ locked)
    Q_PROPERTY(QString Label READ label)
    Q_PROPERTY(AttributeMap Attributes READ attributes)
    Q_PROPERTY(qulonglong Created READ stamp)
    Q_PROPERTY(qulonglong Modified READ stamp)

public:
    bool locked() const { return true; }
    QString label() const { return QStringLiteral("app.quillora.intelligence"); }
    AttributeMap attributes() const
    {
        return {{QStringLiteral("service"), QStringLiteral("app.quillora.intelligence")},
                {QStringLiteral("account"), QStringLiteral("api-key")}};
    }
    qulonglong stamp() const { return 1700000000; }
};

// Prompt() returns at once and Completed never follows: the user has not answered.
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
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    // Under its alias too: the slots and the property name the type so.
    qRegisterMetaType<AttributeMap>("AttributeMap");
    qDBusRegisterMetaType<AttributeMap>();
    QDBusConnection bus = QDBusConnection::sessionBus();
    Service service;
    Item item;
    UnlockPrompt prompt;
    const auto all = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties;
    if (!bus.registerObject(kService, &service, all) || !bus.registerObject(kItem, &item, all)
        || !bus.registerObject(kPrompt, &prompt, all) || !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "cannot serve the session bus: %s\n", qPrintable(bus.lastError().message()));
        return 1;
    }
    return application.exec();
}

#include "LockedSecretService.moc"
