#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QUrl>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QTcpSocket;

namespace qv::test {

// A small HTTP/1.1 server on 127.0.0.1 for tests: it records every request it receives and answers
// each with the next scripted answer (status 500 when none is left). With a TLS configuration it
// speaks HTTPS.
class ScriptedHttpServer : public QObject {
public:
    struct Request {
        QByteArray method;
        QByteArray target; // path and query as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;

        QJsonObject json() const;
    };

    struct Answer {
        int status = 200;
        QByteArray body{};
        QList<std::pair<QByteArray, QByteArray>> headers{};
        bool silent = false;             // never answers: the client has to give up
        bool withoutLength = false;      // no Content-Length: the body ends when the connection closes
        std::optional<qint64> declaredLength{}; // a Content-Length other than the body's size
        // Without Content-Length, the body is sent again and again at this interval until the
        // client hangs up: an endless or a trickling answer.
        std::optional<std::chrono::milliseconds> repeatEvery{};
    };

    explicit ScriptedHttpServer(std::optional<QSslConfiguration> tls = std::nullopt);
    ~ScriptedHttpServer() override;

    bool isListening() const { return m_server->isListening(); }
    // "http://127.0.0.1:port" (https with TLS) followed by the path.
    QUrl url(const QString& path = {}) const;

    void enqueue(Answer answer) { m_answers.push_back(std::move(answer)); }
    // A chat-completions answer whose first choice carries `content`.
    void enqueueChat(const QString& content, int status = 200);

    const std::vector<Request>& requests() const { return m_requests; }
    // Connections accepted, including those whose handshake failed.
    int connectionCount() const { return m_connections; }
    // Bytes of repeated bodies handed to the network so far.
    qint64 repeatedBytes() const { return m_repeatedBytes; }

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
    };

    void accept(QTcpSocket* socket);
    void readFrom(const std::shared_ptr<Connection>& connection);
    void repeat(QTcpSocket* socket, const QByteArray& body, std::chrono::milliseconds interval);

    std::unique_ptr<QTcpServer> m_server;
    bool m_tls;
    std::deque<Answer> m_answers;
    std::vector<Request> m_requests;
    int m_connections = 0;
    qint64 m_repeatedBytes = 0;
};

} // namespace qv::test
