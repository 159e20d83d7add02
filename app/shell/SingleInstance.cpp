#include "SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

#include <unistd.h>

namespace qv {

namespace {

constexpr int answerMilliseconds = 5000;
// A hand-over is a list of paths; anything longer is not one.
constexpr qint64 largestHandOver = 1 << 20;

} // namespace

QString SingleInstance::socketName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists())
        return runtime + QStringLiteral("/app.quillora.Quillora");
    return QDir::tempPath() + QStringLiteral("/app.quillora.Quillora-") + QString::number(getuid());
}

bool SingleInstance::forward(const QStringList& files, const QString& name)
{
    // A socket in a shared folder may be another user's, who would learn the paths.
    if (QFileInfo(name).ownerId() != getuid())
        return false;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(answerMilliseconds))
        return false;
    socket.write(QJsonDocument(QJsonArray::fromStringList(files)).toJson(QJsonDocument::Compact));
    socket.write("\n");
    if (!socket.waitForBytesWritten(answerMilliseconds))
        return false;
    // The running program closes the connection once it has the list; one that
    // never does may be ending or hung, and the files would be lost with it.
    return socket.state() == QLocalSocket::UnconnectedState || socket.waitForDisconnected(answerMilliseconds);
}

bool SingleInstance::forwardOnceListening(const QStringList& files, std::chrono::milliseconds patience,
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

SingleInstance::SingleInstance(std::function<void(const QStringList&)> received, const QString& name, QObject* parent)
    : QObject(parent)
    , m_received(std::move(received))
    , m_server(new QLocalServer(this))
    , m_lock(name + QStringLiteral(".lock"))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Held for the program's whole run, however long: only a dead holder makes it stale.
    m_lock.setStaleLockTime(0);
    if (!m_lock.tryLock(0)) {
        m_heldElsewhere = m_lock.error() == QLockFile::LockFailedError;
        return;
    }
    // A socket left by a program that was killed answers nobody: it is replaced.
    if (!m_server->listen(name) && m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(name);
        m_server->listen(name);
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
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > largestHandOver) {
                socket->abort();
                return;
            }
            if (!socket->canReadLine())
                return;
            const QJsonDocument list = QJsonDocument::fromJson(socket->readLine());
            socket->disconnectFromServer();
            if (!list.isArray())
                return;
            QStringList files;
            for (const QJsonValue& file : list.array()) {
                if (file.isString())
                    files.append(file.toString());
            }
            m_received(files);
        });
    }
}

} // namespace qv
