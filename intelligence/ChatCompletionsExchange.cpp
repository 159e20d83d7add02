#include "ChatCompletionsExchange.h"

#include "CloudNetworkError.h"
#include "CloudPlannerError.h"
#include "UnicodeText.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace qv {

namespace {

const QString kCompletionsPath = QStringLiteral("chat/completions");

std::optional<int> statusOf(const QNetworkReply& reply)
{
    const QVariant status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid())
        return std::nullopt;
    return status.toInt();
}

bool isLoopback(const QString& host)
{
    return host == u"localhost" || QHostAddress(host).isLoopback();
}

CloudNetworkError::Kind transportFailure(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // Qt ends an idle transfer this way
        return CloudNetworkError::Kind::timedOut;
    case QNetworkReply::SslHandshakeFailedError:
        return CloudNetworkError::Kind::secureConnectionFailed;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
        return CloudNetworkError::Kind::cannotConnect;
    default:
        return CloudNetworkError::Kind::failed;
    }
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

ChatCompletionsExchange::ChatCompletionsExchange(QNetworkAccessManager& network, Scheduler& scheduler,
                                                 const CloudIntelligenceConfiguration& configuration, QByteArray body,
                                                 Limits limits, Completion completion, QObject* parent)
    : QObject(parent), m_completion(std::move(completion))
{
    const QUrl url = requestURL(configuration.endpoint);
    if (std::exception_ptr refusal = refusalOf(url)) {
        complete({}, refusal);
        return;
    }
    // A line break in the key would end its header and start one of the key's making.
    if (UnicodeText::containsControlCharacter(configuration.apiKey)) {
        complete({}, std::make_exception_ptr(CloudPlannerError::invalidAPIKey()));
        return;
    }

    QNetworkRequest request(url);
    request.setRawHeader("Authorization", QByteArrayLiteral("Bearer ") + configuration.apiKey.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // The bearer key must never travel to an origin the user did not configure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(std::min<std::chrono::milliseconds::rep>(limits.idle.count(), INT_MAX)));

    m_reply = network.post(request, body);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, [this] { checkHeaders(); });
    connect(m_reply, &QNetworkReply::readyRead, this, &ChatCompletionsExchange::readAvailable);
    connect(m_reply, &QNetworkReply::finished, this, &ChatCompletionsExchange::finish);
    // The idle time-out alone lets an answer that trickles in keep a request alive for ever.
    m_deadline = scheduler.schedule(limits.deadline, [this] { stop(Stop::timedOut); });
}

ChatCompletionsExchange::~ChatCompletionsExchange()
{
    m_completion = nullptr;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
}

void ChatCompletionsExchange::cancel()
{
    stop(Stop::cancelled);
}

void ChatCompletionsExchange::stop(Stop reason)
{
    if (!m_reply || m_reply->isFinished() || m_stop != Stop::none)
        return; // the outcome is already on its way
    m_stop = reason;
    m_reply->abort();
}

bool ChatCompletionsExchange::checkHeaders()
{
    const std::optional<int> status = statusOf(*m_reply);
    if (!status)
        return true;
    if (*status < 200 || *status > 299) {
        stop(Stop::failedStatus); // its body is never used, however long it is
        return false;
    }
    const QVariant length = m_reply->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maximumResponseBytes) {
        stop(Stop::tooLarge);
        return false;
    }
    return true;
}

void ChatCompletionsExchange::readAvailable()
{
    if (m_stop != Stop::none || !checkHeaders())
        return;
    const QByteArray chunk = m_reply->readAll();
    if (m_body.size() + chunk.size() > maximumResponseBytes) {
        stop(Stop::tooLarge);
        return;
    }
    m_body += chunk;
}

void ChatCompletionsExchange::finish()
{
    m_deadline.cancel();
    QNetworkReply& reply = *m_reply;
    readAvailable();
    const std::optional<int> status = statusOf(reply);
    std::exception_ptr error;
    if (m_stop == Stop::cancelled)
        error = std::make_exception_ptr(CloudNetworkError(CloudNetworkError::Kind::cancelled));
    else if (m_stop == Stop::timedOut)
        error = std::make_exception_ptr(CloudNetworkError(CloudNetworkError::Kind::timedOut));
    else if (status && (*status < 200 || *status > 299))
        error = std::make_exception_ptr(CloudPlannerError::requestFailed(*status));
    else if (m_stop == Stop::tooLarge)
        error = std::make_exception_ptr(CloudNetworkError(CloudNetworkError::Kind::responseTooLarge));
    else if (reply.error() != QNetworkReply::NoError)
        error = std::make_exception_ptr(CloudNetworkError(transportFailure(reply.error())));
    else if (!status)
        error = std::make_exception_ptr(CloudPlannerError::requestFailed(-1));
    reply.deleteLater();
    complete(error ? QByteArray() : std::exchange(m_body, {}), error);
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
