#pragma once

#include "CloudIntelligenceConfiguration.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace qv {

// One POST to a chat-completions service and its complete answer.
//
// Safety: only http and https endpoints with a host are contacted (anything else fails with
// CloudPlannerError::requestFailed(-1) before any I/O); certificates are verified as the TLS
// library does by default and nothing relaxes that; redirects are never followed, so the bearer
// key goes to the configured origin only and a 3xx status is a failed request; the answer is read
// only up to maximumResponseBytes; the body of a failed status is dropped unread.
//
// Failures: a status outside 200...299 gives CloudPlannerError::requestFailed(status); transport
// failures, the time-out, cancellation and an oversized answer give CloudNetworkError. Nothing is
// retried here.
class ChatCompletionsExchange : public QObject {
public:
    static constexpr qint64 maximumResponseBytes = 8 * 1024 * 1024;

    // Called at most once, from the event loop of the network manager's thread (never from within
    // the constructor or cancel()), unless this object is destroyed first: either the body of a 2xx
    // answer and no error, or an empty body and the error.
    using Completion = std::function<void(const QByteArray& body, std::exception_ptr error)>;

    // The endpoint unchanged when its path already ends with "/chat/completions" (a trailing slash
    // aside); otherwise "chat/completions" appended to its path with one slash between. The query
    // stays.
    static QUrl requestURL(const QUrl& endpoint);

    // `timeout` is an idle time-out: the request fails when nothing arrives for that long.
    ChatCompletionsExchange(QNetworkAccessManager& network, const CloudIntelligenceConfiguration& configuration,
                            QByteArray body, std::chrono::milliseconds timeout, Completion completion,
                            QObject* parent = nullptr);
    ~ChatCompletionsExchange() override;

    // Ends a pending exchange with CloudNetworkError::cancelled; nothing once its outcome is known.
    void cancel();

private:
    enum class Stop { none, cancelled, tooLarge };

    bool isHTTPSuccess() const;
    void readAvailable();
    void finish();
    void complete(const QByteArray& body, std::exception_ptr error);

    QPointer<QNetworkReply> m_reply;
    Completion m_completion;
    QByteArray m_body;
    Stop m_stop = Stop::none;
};

} // namespace qv
