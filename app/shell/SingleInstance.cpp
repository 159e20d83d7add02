#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QSysInfo>
#include <QThread>

#include <cerrno>
#include <memory>
#include <optional>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qv {

namespace {

constexpr int answerMilliseconds = 5000;
// A hand-over is a list of paths no longer than a command line can be; anything longer is not one.
constexpr qint64 largestHandOver = 16 * 1024 * 1024;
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

// Each path followed by a NUL, and one more NUL after the last: no path holds one.
QByteArray encodeHandOver(const QList<QByteArray>& files)
{
    QByteArray message;
    for (const QByteArray& file : files) {
        if (!file.isEmpty() && !file.contains('\0'))
            message += file + '\0';
    }
    return message + '\0';
}

// The paths of a whole hand-over, or none while it is not complete.
std::optional<QList<QByteArray>> decodeHandOver(const QByteArray& message)
{
    QList<QByteArray> files;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = message.indexOf('\0', start);
        if (end < 0)
            return std::nullopt;
        if (end == start)
            return files;
        files.append(message.mid(start, end - start));
        start = end + 1;
    }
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

bool SingleInstance::forward(const QList<QByteArray>& files, const QString& name)
{
    if (name.isEmpty())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(answerMilliseconds))
        return false;
    // Whoever listens must be this user, or the paths would tell another user what is being opened.
    if (!peerIsThisUser(socket)) {
        socket.abort();
        return false;
    }
    socket.write(encodeHandOver(files));
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return false;
    // The running program closes the connection once it has the list; one that never does may be
    // ending or hung, and the files would be lost with it.
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(answerMilliseconds);
}

bool SingleInstance::forwardOnceListening(const QList<QByteArray>& files, std::chrono::milliseconds patience,
                                          const QString& name)
{
    const QDeadlineTimer deadline(patience);
    while (!forward(files, name)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

SingleInstance::SingleInstance(std::function<void(const QList<QByteArray>&)> received, const QString& name,
                               QObject* parent)
    : QObject(parent)
    , m_received(std::move(received))
    , m_server(new QLocalServer(this))
    , m_lock(name.isEmpty() ? QString() : name + QStringLiteral(".lock"))
{
    if (name.isEmpty()) {
        m_listenError = QStringLiteral("no folder of this user's own for the socket");
        return;
    }
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Held for the program's whole run, however long: only a dead holder makes it stale.
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0)) {
        m_heldElsewhere = m_lock.error() == QLockFile::LockFailedError;
        if (!m_heldElsewhere)
            m_listenError = QStringLiteral("the lock file %1 cannot be made").arg(name + QStringLiteral(".lock"));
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
            const std::optional<QList<QByteArray>> files = decodeHandOver(*message);
            if (!files)
                return;
            socket->disconnectFromServer();
            m_received(*files);
        });
    }
}

} // namespace qv
