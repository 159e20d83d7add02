#include "PortalColorScheme.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace qv {
namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// A portal that is slow to start must not leave the question open for long.
constexpr int readTimeoutMs = 2000;
// How long the start waits for a running portal's answer.
constexpr int startTimeoutMs = 500;

} // namespace

PortalColorScheme::PortalColorScheme(const QDBusConnection& bus, QObject* parent)
    : QObject(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // The slot's argument type is found by its name, which Qt knows only once the type is registered.
    qRegisterMetaType<QDBusVariant>();
    // Subscribe before reading, so that a change between the two is not lost.
    if (!m_bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"), this,
                       SLOT(onSettingChanged(QString,QString,QDBusVariant))))
        qWarning("Changes of the desktop's light or dark choice will not be followed");
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearanceNamespace << colorSchemeKey;
    QDBusConnectionInterface* daemon = m_bus.interface();
    if (daemon && daemon->isServiceRegistered(portalService).value()) {
        const QDBusMessage reply = m_bus.call(read, QDBus::Block, startTimeoutMs);
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
            m_preference = appearanceForValue(reply.arguments().constFirst());
            return;
        }
    }
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(read, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusMessage reply = call->reply();
        // A change signalled meanwhile is newer than what the read returns.
        if (m_changedSinceRead || reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return;
        setPreference(appearanceForValue(reply.arguments().constFirst()));
    });
}

std::optional<QVAppearance> PortalColorScheme::appearanceForValue(const QVariant& value)
{
    // Read wraps the value in one more variant than SettingChanged does.
    QVariant inner = value;
    while (inner.metaType() == QMetaType::fromType<QDBusVariant>())
        inner = qvariant_cast<QDBusVariant>(inner).variant();
    bool ok = false;
    const uint scheme = inner.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    switch (scheme) {
    case 1:
        return QVAppearance::dark;
    case 2:
        return QVAppearance::light;
    default:
        return std::nullopt;
    }
}

void PortalColorScheme::onSettingChanged(const QString& nameSpace, const QString& key, const QDBusVariant& value)
{
    if (nameSpace != appearanceNamespace || key != colorSchemeKey)
        return;
    m_changedSinceRead = true;
    setPreference(appearanceForValue(QVariant::fromValue(value)));
}

void PortalColorScheme::setPreference(std::optional<QVAppearance> preference)
{
    if (preference == m_preference)
        return;
    m_preference = preference;
    Q_EMIT preferenceChanged();
}

} // namespace qv
