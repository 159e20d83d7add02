#include "ScriptedHttpServer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSslServer>
#include <QTcpSocket>
#include <QTimer>

namespace qv::test {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

QJsonObject ScriptedHttpServer::Request::json() const
{
    return QJsonDocument::fromJson(body).object();
}

ScriptedHttpServer::ScriptedHttpServer(std::optional<QSslConfiguration> tls) : m_tls(tls.has_value())
{
    if (tls) {
        auto* server = new QSslServer();
        server->setSslConfiguration(*tls);
        m_server.reset(server);
        connect(server, &QSslServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection())
                accept(socket);
        });
        connect(server, &QSslServer::startedEncryptionHandshake, this, [this] { ++m_connections; });
    } else {
        m_server = std::make_unique<QTcpServer>();
        connect(m_server.get(), &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                ++m_connections;
                accept(socket);
            }
        });
    }
    m_server->listen(QHostAddress::LocalHost);
}

ScriptedHttpServer::~ScriptedHttpServer() = default;

QUrl ScriptedHttpServer::url(const QString& path) const
{
    return QUrl((m_tls ? QStringLiteral("https://127.0.0.1:") : QStringLiteral("http://127.0.0.1:"))
                + QString::number(m_server->serverPort()) + path);
}

void ScriptedHttpServer::enqueueChat(const QString& content, int status)
{
    const QJsonObject message{{QStringLiteral("role"), QStringLiteral("assistant")},
                              {QStringLiteral("content"), content}};
    const QJsonObject choice{{QStringLiteral("index"), 0}, {QStringLiteral("message"), message}};
    enqueue({.status = status,
             .body = QJsonDocument(QJsonObject{{QStringLiteral("choices"), QJsonArray{choice}}}).toJson(QJsonDocument::Compact)});
}

void ScriptedHttpServer::accept(QTcpSocket* socket)
{
    socket->setParent(this);
    auto connection = std::make_shared<Connection>(Connection{.socket = socket, .buffer = {}});
    connect(socket, &QTcpSocket::readyRead, this, [this, connection] { readFrom(connection); });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    readFrom(connection);
}

void ScriptedHttpServer::repeat(QTcpSocket* socket, const QByteArray& body, std::chrono::milliseconds interval)
{
    auto* timer = new QTimer(socket);
    connect(timer, &QTimer::timeout, socket, [this, socket, body] {
        // Only as fast as the client takes it, so that the server's own buffer stays small.
        if (socket->state() == QAbstractSocket::ConnectedState && socket->bytesToWrite() < 1024 * 1024) {
            socket->write(body);
            m_repeatedBytes += body.size();
        }
    });
    timer->start(interval);
}

void ScriptedHttpServer::readFrom(const std::shared_ptr<Connection>& connection)
{
    QTcpSocket* socket = connection->socket;
    if (!socket)
        return;
    connection->buffer += socket->readAll();
    for (;;) {
        QByteArray& buffer = connection->buffer;
        const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
        Request request;
        const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
        request.method = requestLine.value(0);
        request.target = requestLine.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length", "0").toLongLong();
        if (buffer.size() < headerEnd + 4 + length)
            return;
        request.body = buffer.mid(headerEnd + 4, length);
        buffer.remove(0, headerEnd + 4 + length);
        m_requests.push_back(request);

        Answer answer = m_answers.empty() ? Answer{.status = 500} : std::move(m_answers.front());
        if (!m_answers.empty())
            m_answers.pop_front();
        if (answer.silent)
            continue;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
        head += "Content-Type: application/json\r\n";
        for (const auto& [name, value] : answer.headers)
            head += name + ": " + value + "\r\n";
        if (answer.withoutLength || answer.repeatEvery)
            head += "Connection: close\r\n";
        else
            head += "Content-Length: " + QByteArray::number(answer.declaredLength.value_or(answer.body.size())) + "\r\n";
        socket->write(head + "\r\n");
        if (answer.repeatEvery) {
            repeat(socket, answer.body, *answer.repeatEvery);
            continue;
        }
        socket->write(answer.body);
        if (answer.withoutLength)
            socket->disconnectFromHost();
    }
}

} // namespace qv::test
