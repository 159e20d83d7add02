#include "ChatCompletionsExchange.h"

#include "CloudNetworkError.h"
#include "CloudPlannerError.h"
#include "UnicodeText.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>

#include <climits>

namespace qv {

namespace {

const QString kCompletionsPath = QStringLiteral("chat/completions");

bool isLoopback(const QString& host)
{
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

CloudNetworkError::Kind transportFailure(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::SocketTimeoutError:
        return CloudNetworkError::Kind::timedOut;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return CloudNetworkError::Kind::secureConnectionFailed;
    case QAbstractSocket::ConnectionRefusedError:
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::HostNotFoundError:
    case QAbstractSocket::NetworkError:
    case QAbstractSocket::TemporaryError:
    case QAbstractSocket::ProxyConnectionRefusedError:
    case QAbstractSocket::ProxyConnectionClosedError:
    case QAbstractSocket::ProxyNotFoundError:
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return CloudNetworkError::Kind::cannotConnect;
    default:
        return CloudNetworkError::Kind::failed;
    }
}

std::exception_ptr networkError(CloudNetworkError::Kind kind)
{
    return std::make_exception_ptr(CloudNetworkError(kind));
}

// The request's head: the target, the origin, the bearer key and the body's type and length. The
// connection closes after the answer, which comes unencoded.
QByteArray requestHead(const QUrl& url, const QString& apiKey, qsizetype bodyLength)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toUtf8();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toUtf8();
    QByteArray host = url.host(QUrl::FullyEncoded).toUtf8();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    return "POST " + target + " HTTP/1.1\r\n"
        + "Host: " + host + "\r\n"
        + "Authorization: Bearer " + apiKey.toUtf8() + "\r\n"
        + "Content-Type: application/json\r\n"
        + "Content-Length: " + QByteArray::number(bodyLength) + "\r\n"
        + "Accept-Encoding: identity\r\n"
        + "Connection: close\r\n\r\n";
}

} // namespace

std::exception_ptr ChatCompletionsExchange::refusalOf(const QUrl& url)
{
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty())
        return std::make_exception_ptr(CloudPlannerError::requestFailed(-1));
    if (scheme == u"http" && !isLoopback(url.host()))
        return std::make_exception_ptr(CloudPlannerError::insecureEndpoint());
    return nullptr;
}

QUrl ChatCompletionsExchange::requestURL(const QUrl& endpoint)
{
    QString path = endpoint.path(QUrl::FullyEncoded);
    const QString withoutTrailingSlash = path.endsWith(u'/') ? path.chopped(1) : path;
    if (withoutTrailingSlash.endsWith(u'/' + kCompletionsPath))
        return endpoint;
    if (!path.endsWith(u'/'))
        path += u'/';
    QUrl url = endpoint;
    url.setPath(path + kCompletionsPath, QUrl::TolerantMode);
    return url;
}

ChatCompletionsExchange::ChatCompletionsExchange(Scheduler& scheduler,
                                                 const CloudIntelligenceConfiguration& configuration, QByteArray body,
                                                 Limits limits, Completion completion, QObject* parent)
    : QObject(parent), m_completion(std::move(completion))
{
    const QUrl url = requestURL(configuration.endpoint);
    std::exception_ptr refusal = refusalOf(url);
    // A line break in the key would end its header and start one of the key's making.
    if (!refusal && UnicodeText::containsControlCharacter(configuration.apiKey))
        refusal = std::make_exception_ptr(CloudPlannerError::invalidAPIKey());
    if (refusal) {
        m_ended = true; // nothing to end: no connection is made
        complete({}, refusal);
        return;
    }

    m_idleTimeOut = new QTimer(this);
    m_idleTimeOut->setSingleShot(true);
    m_idleTimeOut->setInterval(int(std::min<std::chrono::milliseconds::rep>(limits.idle.count(), INT_MAX)));
    connect(m_idleTimeOut, &QTimer::timeout, this, [this] { end({}, networkError(CloudNetworkError::Kind::timedOut)); });
    m_socket = new QSslSocket(this);
    // The answer waits in the connection, not in memory, until this thread takes it.
    m_socket->setReadBufferSize(readAheadBytes);
    connect(m_socket, &QSslSocket::readyRead, this, &ChatCompletionsExchange::readAvailable);
    connect(m_socket, &QSslSocket::bytesWritten, this, &ChatCompletionsExchange::restartIdleTimeOut);
    connect(m_socket, &QSslSocket::disconnected, this, &ChatCompletionsExchange::connectionEnded);
    connect(m_socket, &QSslSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        if (error == QAbstractSocket::RemoteHostClosedError)
            connectionEnded();
        else
            end({}, networkError(transportFailure(error)));
    });
    const quint16 port = quint16(url.port(url.scheme() == u"https" ? 443 : 80));
    // Certificates and the host name are verified; a handshake that fails sends nothing.
    if (url.scheme() == u"https")
        m_socket->connectToHostEncrypted(url.host(), port);
    else
        m_socket->connectToHost(url.host(), port);
    // Held until the connection (and for https its handshake) is made.
    m_socket->write(requestHead(url, configuration.apiKey, body.size()) + body);
    restartIdleTimeOut();
    // The idle time-out alone lets an answer that trickles in keep a request alive for ever.
    m_deadline = scheduler.schedule(limits.deadline, [this] { end({}, networkError(CloudNetworkError::Kind::timedOut)); });
}

ChatCompletionsExchange::~ChatCompletionsExchange()
{
    m_completion = nullptr;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

void ChatCompletionsExchange::cancel()
{
    end({}, networkError(CloudNetworkError::Kind::cancelled));
}

void ChatCompletionsExchange::restartIdleTimeOut()
{
    if (!m_ended)
        m_idleTimeOut->start();
}

void ChatCompletionsExchange::readAvailable()
{
    if (m_ended)
        return;
    restartIdleTimeOut();
    const HttpResponseReader::State state = m_answer.read(m_socket->readAll());
    // A failed status ends the exchange as soon as it is known: its body is never read.
    if (const std::optional<int> status = m_answer.status(); status && (*status < 200 || *status > 299)) {
        end({}, std::make_exception_ptr(CloudPlannerError::requestFailed(*status)));
        return;
    }
    switch (state) {
    case HttpResponseReader::State::reading:
        return;
    case HttpResponseReader::State::complete:
        end(m_answer.body(), nullptr);
        return;
    case HttpResponseReader::State::tooLarge:
        end({}, networkError(CloudNetworkError::Kind::responseTooLarge));
        return;
    case HttpResponseReader::State::malformed:
        end({}, networkError(CloudNetworkError::Kind::failed));
        return;
    }
}

void ChatCompletionsExchange::connectionEnded()
{
    if (m_ended)
        return;
    readAvailable(); // what arrived before the end
    if (m_ended)
        return;
    if (!m_answer.status()) {
        end({}, networkError(CloudNetworkError::Kind::cannotConnect));
        return;
    }
    if (m_answer.closed() == HttpResponseReader::State::complete)
        end(m_answer.body(), nullptr);
    else
        end({}, networkError(CloudNetworkError::Kind::failed)); // cut off
}

void ChatCompletionsExchange::end(const QByteArray& body, std::exception_ptr error)
{
    if (m_ended)
        return;
    m_ended = true;
    m_idleTimeOut->stop();
    m_deadline.cancel();
    // Closed now, so that nothing more arrives, whatever the server still sends.
    m_socket->disconnect(this);
    m_socket->abort();
    complete(body, error);
}

void ChatCompletionsExchange::complete(const QByteArray& body, std::exception_ptr error)
{
    // Always from the event loop, so that the owner may drop this object in its completion.
    QMetaObject::invokeMethod(
        this,
        [this, body, error] {
            if (m_completion)
                std::exchange(m_completion, nullptr)(body, error);
        },
        Qt::QueuedConnection);
}

} // namespace qv
