#include "AtSpiBus.h"

#include <QAtomicInteger>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QVariant>

#include <optional>

namespace qv::AtSpiBus {

namespace {

const QString kLauncher = QStringLiteral("org.a11y.Bus");
const QString kLauncherPath = QStringLiteral("/org/a11y/bus");
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kStatus = QStringLiteral("org.a11y.Status");
const QString kEnabled = QStringLiteral("IsEnabled");
// Long enough for the launcher to be started on demand, short enough not to freeze a window.
constexpr int kTimeoutMs = 3000;

// A connection of its own for one question, so that buses given by address never mix and nothing
// stays open between refreshes.
class Connection {
public:
    explicit Connection(const QString& address)
        : m_name(QStringLiteral("quillora-a11y-%1").arg(s_counter.fetchAndAddRelaxed(1)))
        , m_bus(address.isEmpty() ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, m_name)
                                  : QDBusConnection::connectToBus(address, m_name))
    {
    }
    ~Connection() { QDBusConnection::disconnectFromBus(m_name); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isConnected() const { return m_bus.isConnected(); }

    std::optional<QVariant> call(const QString& interface, const QString& method, const QVariantList& arguments) const
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kLauncher, kLauncherPath, interface, method);
        message.setArguments(arguments);
        const QDBusMessage reply = m_bus.call(message, QDBus::Block, kTimeoutMs);
        if (reply.type() != QDBusMessage::ReplyMessage)
            return std::nullopt;
        return reply.arguments().value(0);
    }

private:
    static inline QAtomicInteger<quint64> s_counter;
    QString m_name;
    QDBusConnection m_bus;
};

} // namespace

bool isEnabled(const QString& sessionBusAddress)
{
    const Connection session(sessionBusAddress);
    if (!session.isConnected())
        return false;
    const auto enabled = session.call(kProperties, QStringLiteral("Get"), {kStatus, kEnabled});
    if (!enabled || !enabled->value<QDBusVariant>().variant().toBool())
        return false;
    const auto address = session.call(kLauncher, QStringLiteral("GetAddress"), {});
    if (!address || address->toString().isEmpty())
        return false;
    return Connection(address->toString()).isConnected();
}

bool enable(const QString& sessionBusAddress)
{
    const Connection session(sessionBusAddress);
    return session.isConnected()
           && session.call(kProperties, QStringLiteral("Set"),
                           {kStatus, kEnabled, QVariant::fromValue(QDBusVariant(true))})
                  .has_value();
}

} // namespace qv::AtSpiBus
