#include "SingleInstance.h"

#include "QVLocalized.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr qint64 connectMilliseconds = 5000;
// A hand-over is a list of paths no longer than a command line can be; anything longer is not one.
constexpr qint64 largestHandOver = 16 * 1024 * 1024;
// How many of the latest hand-overs' ids the running program remembers.
constexpr qsizetype rememberedHandOvers = 64;
// The running program's answer once it has read a whole list.
constexpr char receipt = '\x06';
const QString kSocketName = QStringLiteral("app.quillora.Quillora");

// Whether the other end of a connected local socket runs as this user (its credentials as the
// kernel took them when the connection was made).
bool peerIsThisUser(const QLocalSocket& socket)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    return ::getsockopt(int(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
        && credentials.uid == ::getuid();
}

// The hand-over's id, then each path, each followed by a NUL, and one more NUL after the last: no
// path holds one.
QByteArray encodeHandOver(const QList<QByteArray>& files)
{
    QByteArray message = QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '\0';
    for (const QByteArray& file : files) {
        if (!file.isEmpty() && !file.contains('\0'))
            message += file + '\0';
    }
    return message + '\0';
}

struct ReceivedHandOver {
    QByteArray id;
    QList<QByteArray> files;
};

// The id and paths of a whole hand-over, or none while it is not complete (or has no id).
std::optional<ReceivedHandOver> decodeHandOver(const QByteArray& message)
{
    ReceivedHandOver handOver;
    const qsizetype idEnd = message.indexOf('\0');
    if (idEnd <= 0)
        return std::nullopt;
    handOver.id = message.left(idEnd);
    qsizetype start = idEnd + 1;
    while (true) {
        const qsizetype end = message.indexOf('\0', start);
        if (end < 0)
            return std::nullopt;
        if (end == start)
            return handOver;
        handOver.files.append(message.mid(start, end - start));
        start = end + 1;
    }
}

int millisecondsLeft(const QDeadlineTimer& deadline)
{
    return int(std::clamp<qint64>(deadline.remainingTime(), 0, std::numeric_limits<int>::max()));
}

// One connection's try at handing the encoded list over.
SingleInstance::HandOver deliver(const QByteArray& message, const QDeadlineTimer& deadline, const QString& name)
{
    using HandOver = SingleInstance::HandOver;
    if (name.isEmpty())
        return HandOver::notSent;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(int(std::min<qint64>(connectMilliseconds, millisecondsLeft(deadline)))))
        return HandOver::notSent;
    // Whoever listens must be this user, or the paths would tell another user what is being opened.
    if (!peerIsThisUser(socket)) {
        socket.abort();
        return HandOver::notSent;
    }
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() || !socket.waitForBytesWritten(millisecondsLeft(deadline))) {
            // The program drops a list that never ends, so this one may still go again.
            socket.abort();
            return HandOver::notSent;
        }
    }
    // From here on the list is the running program's: it reads it whenever it is free, so it is never
    // sent again. Its receipt may come late.
    while (socket.bytesAvailable() == 0) {
        if (!deadline.hasExpired() && socket.waitForReadyRead(millisecondsLeft(deadline)))
            continue;
        if (socket.bytesAvailable() > 0)
            break;
        return socket.state() == QLocalSocket::ConnectedState ? HandOver::pending : HandOver::refused;
    }
    char answer = 0;
    return socket.getChar(&answer) && answer == receipt ? HandOver::delivered : HandOver::refused;
}

} // namespace

bool SingleInstance::privateFolder(const QString& folder, bool create)
{
    const QByteArray path = QFile::encodeName(folder);
    if (path.isEmpty() || (create && ::mkdir(path.constData(), 0700) != 0 && errno != EEXIST))
        return false;
    struct stat status {};
    return ::lstat(path.constData(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::getuid()
        && (status.st_mode & 077) == 0;
}

QString SingleInstance::socketName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && privateFolder(runtime, false))
        return runtime + u'/' + kSocketName;
    // The shared temporary folder: a folder of the user's own, which nobody else can enter or swap.
    const QString temporary = QDir::tempPath() + QStringLiteral("/quillora-") + QString::number(::getuid());
    if (privateFolder(temporary, true))
        return temporary + u'/' + kSocketName;
    // Somebody else took that name: the user's cache folder, per computer in case it is shared.
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
        + QStringLiteral("/Quillora");
    const QString perComputer = cache + QStringLiteral("/runtime-") + QSysInfo::machineHostName();
    if (QDir().mkpath(cache) && privateFolder(perComputer, true))
        return perComputer + u'/' + kSocketName;
    return {};
}

SingleInstance::HandOver SingleInstance::forward(const QList<QByteArray>& files, std::chrono::milliseconds patience,
                                                 const QString& name)
{
    return deliver(encodeHandOver(files), QDeadlineTimer(patience), name);
}

SingleInstance::HandOver SingleInstance::forwardOnceListening(const QList<QByteArray>& files,
                                                              std::chrono::milliseconds patience, const QString& name)
{
    const QDeadlineTimer deadline(patience);
    const QByteArray message = encodeHandOver(files); // one id for every try of this hand-over
    while (true) {
        const HandOver result = deliver(message, deadline, name);
        if (result != HandOver::notSent || deadline.hasExpired())
            return result;
        QThread::msleep(100);
    }
}

SingleInstance::SingleInstance(std::function<void(const QList<QByteArray>&)> received, const QString& name,
                               QObject* parent)
    : QObject(parent)
    , m_received(std::move(received))
    , m_server(new QLocalServer(this))
    , m_lock(name.isEmpty() ? QString() : name + QStringLiteral(".lock"))
{
    if (name.isEmpty()) {
        m_listenError = QVLocalized(QStringLiteral("shell.error.noPrivateFolder"));
        return;
    }
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Held for the program's whole run, however long: only a dead holder makes it stale.
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0)) {
        m_heldElsewhere = m_lock.error() == QLockFile::LockFailedError;
        if (!m_heldElsewhere)
            m_listenError = QVLocalized(QStringLiteral("shell.error.lockFileUnmade"), name + QStringLiteral(".lock"));
        return;
    }
    // A socket left by a program that was killed answers nobody: it is replaced. Only this user can
    // have put anything there.
    if (!m_server->listen(name) && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name);
        m_server->listen(name);
    }
    if (!m_server->isListening()) {
        m_listenError = m_server->errorString();
        m_lock.unlock(); // later starts would otherwise wait for hand-overs nobody takes
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::accept);
}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::isListening() const
{
    return m_server->isListening();
}

bool SingleInstance::isHeldElsewhere() const
{
    return m_heldElsewhere;
}

void SingleInstance::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(*socket)) {
            socket->abort();
            continue;
        }
        const auto message = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] {
            *message += socket->readAll();
            if (message->size() > largestHandOver) {
                socket->abort();
                return;
            }
            const std::optional<ReceivedHandOver> handOver = decodeHandOver(*message);
            if (!handOver)
                return;
            disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
            if (m_accepting && !m_accepting()) {
                socket->abort();
                return;
            }
            // The receipt goes before anything is opened: opening may take long, and the sender
            // waits for nothing else.
            socket->write(&receipt, 1);
            socket->flush();
            socket->disconnectFromServer();
            if (!alreadyReceived(handOver->id))
                m_received(handOver->files);
        });
    }
}

bool SingleInstance::alreadyReceived(const QByteArray& id)
{
    if (m_receivedIDs.contains(id))
        return true;
    m_receivedIDs.append(id);
    if (m_receivedIDs.size() > rememberedHandOvers)
        m_receivedIDs.removeFirst();
    return false;
}

} // namespace qv
