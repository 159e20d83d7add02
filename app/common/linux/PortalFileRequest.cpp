#include "PortalFileRequest.h"

#include "common/FileChooser.h"

#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QStringDecoder>
#include <QUrl>
#include <QWidget>

namespace qv {

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString fileChooserInterface = QStringLiteral("org.freedesktop.portal.FileChooser");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
// Long enough for a portal that is started on demand, short enough that the program's own dialog
// follows soon where none answers.
constexpr int versionTimeoutMs = 3000;

void registerTypes()
{
    static const bool registered = [] {
        qDBusRegisterMetaType<PortalFileFilter::Rule>();
        qDBusRegisterMetaType<PortalFileFilter>();
        qDBusRegisterMetaType<PortalFileFilters>();
        return true;
    }();
    Q_UNUSED(registered);
}

// The portal's name for the parent window: "x11:" and its window id in hexadecimal, where it has one.
QString parentWindow(QWidget* window)
{
    if (!window || QGuiApplication::platformName() != QLatin1String("xcb"))
        return {};
    const WId id = window->window()->internalWinId();
    return id ? QStringLiteral("x11:") + QString::number(quintptr(id), 16) : QString();
}

PortalFileFilter portalFilter(const FileChooserRequest::Filter& filter)
{
    PortalFileFilter result{.name = filter.name, .rules = {}};
    for (const QString& pattern : filter.patterns)
        result.rules.append(PortalFileFilter::Rule{0, pattern});
    return result;
}

// A path as the portal's "ay": its bytes with a closing zero.
QByteArray pathBytes(const QString& path)
{
    QByteArray bytes = QFile::encodeName(path);
    bytes.append('\0');
    return bytes;
}

} // namespace

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFileFilter::Rule& rule)
{
    argument.beginStructure();
    argument << rule.kind << rule.pattern;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFileFilter::Rule& rule)
{
    argument.beginStructure();
    argument >> rule.kind >> rule.pattern;
    argument.endStructure();
    return argument;
}

QDBusArgument& operator<<(QDBusArgument& argument, const PortalFileFilter& filter)
{
    argument.beginStructure();
    argument << filter.name << filter.rules;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, PortalFileFilter& filter)
{
    argument.beginStructure();
    argument >> filter.name >> filter.rules;
    argument.endStructure();
    return argument;
}

PortalFileRequest::PortalFileRequest(const QDBusConnection& bus, QString folder,
                                     std::function<void(std::optional<QString>)> answered, std::function<void()> refused)
    : m_bus(bus), m_folder(std::move(folder)), m_answered(std::move(answered)), m_refused(std::move(refused))
{
}

QString PortalFileRequest::requestPath(const QString& uniqueName, const QString& handleToken)
{
    QString sender = uniqueName;
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return portalPath + QStringLiteral("/request/") + sender + u'/' + handleToken;
}

QVariantMap PortalFileRequest::options(const FileChooserRequest& request, const QString& handleToken, bool modal)
{
    registerTypes();
    QVariantMap options{{QStringLiteral("handle_token"), handleToken}, {QStringLiteral("modal"), modal}};
    if (!request.acceptLabel.isEmpty())
        options.insert(QStringLiteral("accept_label"), request.acceptLabel);
    if (!request.filters.empty()) {
        PortalFileFilters filters;
        for (const FileChooserRequest::Filter& filter : request.filters)
            filters.append(portalFilter(filter));
        options.insert(QStringLiteral("filters"), QVariant::fromValue(filters));
        options.insert(QStringLiteral("current_filter"), QVariant::fromValue(filters.constFirst()));
    }
    switch (request.mode) {
    case FileChooserRequest::Mode::saveFile:
        options.insert(QStringLiteral("current_name"), request.suggestedName);
        break;
    case FileChooserRequest::Mode::chooseFolder:
        options.insert(QStringLiteral("directory"), true);
        break;
    case FileChooserRequest::Mode::openFile:
        options.insert(QStringLiteral("multiple"), false);
        break;
    }
    if (!request.folder.isEmpty())
        options.insert(QStringLiteral("current_folder"), pathBytes(request.folder));
    return options;
}

void PortalFileRequest::readVersion(const QDBusConnection& bus, QObject* context, std::function<void(uint)> known,
                                    std::function<void()> unknown)
{
    QDBusMessage get = QDBusMessage::createMethodCall(portalService, portalPath,
                                                      QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("Get"));
    get << fileChooserInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(bus).asyncCall(get, versionTimeoutMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [known = std::move(known), unknown = std::move(unknown)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusMessage reply = call->reply();
                         bool ok = false;
                         const uint version = reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                             ? qvariant_cast<QDBusVariant>(reply.arguments().constFirst()).variant().toUInt(&ok)
                             : 0;
                         if (ok)
                             known(version);
                         else
                             unknown();
                     });
}

void PortalFileRequest::start(const QDBusConnection& bus, QWidget* window, const FileChooserRequest& request,
                              std::function<void(std::optional<QString>)> answered, std::function<void()> refused)
{
    static quint64 counter = 0;
    const QString token = QStringLiteral("quillora%1").arg(++counter);
    auto* asking = new PortalFileRequest(bus, request.folder, std::move(answered), std::move(refused));
    // Listen before asking: the answer may come before the call's reply.
    asking->listen(requestPath(asking->m_bus.baseService(), token));
    auto* watcher = new QDBusServiceWatcher(portalService, asking->m_bus, QDBusServiceWatcher::WatchForUnregistration, asking);
    connect(watcher, &QDBusServiceWatcher::serviceUnregistered, asking, [asking] { asking->finish(std::nullopt); });

    const bool saving = request.mode == FileChooserRequest::Mode::saveFile;
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, fileChooserInterface,
                                                       saving ? QStringLiteral("SaveFile") : QStringLiteral("OpenFile"));
    call << parentWindow(window) << request.title << options(request, token, window != nullptr);
    auto* pending = new QDBusPendingCallWatcher(asking->m_bus.asyncCall(call), asking);
    connect(pending, &QDBusPendingCallWatcher::finished, asking, [asking](QDBusPendingCallWatcher* reply) {
        reply->deleteLater();
        const QDBusMessage message = reply->reply();
        if (message.type() != QDBusMessage::ReplyMessage || message.arguments().isEmpty()) {
            asking->refuse();
            return;
        }
        // Older portals choose the request's path themselves.
        const QString path = qvariant_cast<QDBusObjectPath>(message.arguments().constFirst()).path();
        if (!path.isEmpty() && path != asking->m_path)
            asking->listen(path);
    });
}

void PortalFileRequest::listen(const QString& path)
{
    if (!m_path.isEmpty())
        m_bus.disconnect(portalService, m_path, requestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint,QVariantMap)));
    m_path = path;
    m_bus.connect(portalService, m_path, requestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint,QVariantMap)));
}

void PortalFileRequest::onResponse(uint response, const QVariantMap& results)
{
    // 0: chosen; 1: cancelled; 2: ended some other way.
    if (response != 0) {
        finish(std::nullopt);
        return;
    }
    const QVariant uris = results.value(QStringLiteral("uris"));
    QStringList list = uris.toStringList();
    if (list.isEmpty() && uris.canConvert<QDBusArgument>())
        qvariant_cast<QDBusArgument>(uris) >> list;
    const QUrl chosen(list.value(0));
    if (!chosen.isLocalFile()) {
        finish(std::nullopt);
        return;
    }
    // A name that is not UTF-8 cannot be held as text; it would come back as another name, and a
    // save would write there. Such a file is not chosen.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(QByteArray::fromPercentEncoding(list.value(0).toUtf8()));
    QString path = chosen.toLocalFile();
    if (utf8.hasError() || path.isEmpty()) {
        finish(std::nullopt);
        return;
    }
    // The portal answers with file URIs, which are absolute. A relative one ("file:name") is read
    // as a reference relative to the folder the chooser was asked to open on, else to the home
    // folder, where desktop choosers begin; never to this program's working folder.
    if (QDir::isRelativePath(path))
        path = QDir::cleanPath((m_folder.isEmpty() ? QDir::homePath() : m_folder) + u'/' + path);
    finish(path);
}

void PortalFileRequest::finish(std::optional<QString> path)
{
    if (m_done)
        return;
    m_done = true;
    if (m_answered)
        m_answered(std::move(path));
    deleteLater();
}

void PortalFileRequest::refuse()
{
    if (m_done)
        return;
    m_done = true;
    if (m_refused)
        m_refused();
    deleteLater();
}

} // namespace qv
