#include "StubPortal.h"

#include <QDBusAbstractAdaptor>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QUuid>

namespace qv::test {

namespace {

const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");

class SettingsInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    explicit SettingsInterface(StubPortal* portal) : QDBusAbstractAdaptor(portal), m_portal(portal) {}

public Q_SLOTS:
    // The real portal wraps the value in a second variant.
    QDBusVariant Read(const QString& nameSpace, const QString& key)
    {
        if (nameSpace == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(QDBusVariant(m_portal->colorScheme())));
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QString())));
    }

Q_SIGNALS:
    void SettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value);

private:
    StubPortal* m_portal;
};

class FileChooserInterface : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.FileChooser")
    Q_PROPERTY(uint version READ version)

public:
    explicit FileChooserInterface(StubPortal* portal) : QDBusAbstractAdaptor(portal), m_portal(portal) {}
    uint version() const { return m_portal->fileChooserVersion(); }

public Q_SLOTS:
    QDBusObjectPath OpenFile(const QString& parentWindow, const QString& title, const QVariantMap& options)
    {
        return request(QStringLiteral("OpenFile"), parentWindow, title, options);
    }
    QDBusObjectPath SaveFile(const QString& parentWindow, const QString& title, const QVariantMap& options)
    {
        return request(QStringLiteral("SaveFile"), parentWindow, title, options);
    }

private:
    QDBusObjectPath request(const QString& method, const QString& parentWindow, const QString& title,
                            const QVariantMap& options)
    {
        QString sender = m_portal->caller().mid(1);
        sender.replace(u'.', u'_');
        QString token = options.value(QStringLiteral("handle_token")).toString();
        if (token.isEmpty())
            token = QUuid::createUuid().toString(QUuid::Id128);
        const QString handle = portalPath + QStringLiteral("/request/") + sender + u'/' + token;
        return QDBusObjectPath(m_portal->recordFileRequest({method, parentWindow, title, options, handle}));
    }

    StubPortal* m_portal;
};

} // namespace

StubPortal::StubPortal(const QString& busAddress, uint colorScheme)
    : m_connectionName(QStringLiteral("stub-portal-") + QUuid::createUuid().toString(QUuid::Id128))
    , m_connection(QDBusConnection::connectToBus(busAddress, m_connectionName))
    , m_colorScheme(colorScheme)
{
    new SettingsInterface(this);
    new FileChooserInterface(this);
    m_registered = m_connection.isConnected()
        && m_connection.registerObject(portalPath, this, QDBusConnection::ExportAdaptors)
        && m_connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    // Calls reach the portal on its own thread.
    m_thread.start();
    moveToThread(&m_thread);
}

StubPortal::~StubPortal()
{
    // Back to the thread that made it, so that it goes away there, as it came.
    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(this, [this, home] { moveToThread(home); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_connection.unregisterService(QStringLiteral("org.freedesktop.portal.Desktop"));
    m_connection.unregisterObject(portalPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void StubPortal::setColorScheme(uint value)
{
    m_colorScheme = value;
    QDBusMessage changed = QDBusMessage::createSignal(portalPath, QStringLiteral("org.freedesktop.portal.Settings"),
                                                      QStringLiteral("SettingChanged"));
    changed << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
            << QVariant::fromValue(QDBusVariant(value));
    m_connection.send(changed);
}

QString StubPortal::caller() const
{
    return calledFromDBus() ? message().service() : QString();
}

QString StubPortal::recordFileRequest(FileRequest request)
{
    const QMutexLocker lock(&m_mutex);
    m_fileRequests.push_back(std::move(request));
    return m_fileRequests.back().handle;
}

std::vector<StubPortal::FileRequest> StubPortal::fileRequests() const
{
    const QMutexLocker lock(&m_mutex);
    return m_fileRequests;
}

void StubPortal::answer(uint response, const QStringList& uris)
{
    const std::vector<FileRequest> requests = fileRequests();
    if (requests.empty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(requests.back().handle,
                                                     QStringLiteral("org.freedesktop.portal.Request"),
                                                     QStringLiteral("Response"));
    QVariantMap results;
    if (!uris.isEmpty())
        results.insert(QStringLiteral("uris"), uris);
    signal << response << results;
    m_connection.send(signal);
}

} // namespace qv::test

#include "StubPortal.moc"
