#pragma once

#include "CloudIntelligenceConfiguration.h"
#include "Scheduler.h"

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
// CloudPlannerError::requestFailed(-1) before any I/O), and never with a key holding a control
// character (CloudPlannerError::invalidAPIKey); certificates are verified as the TLS
// library does by default and nothing relaxes that; redirects are never followed, so the bearer
// key goes to the configured origin only and a 3xx status is a failed request; the answer is read
// only up to maximumResponseBytes; a failed status ends the transfer as soon as it is known, its
// body unread; no request outlives its deadline, however slowly its answer trickles in.
//
// Failures: a status outside 200...299 gives CloudPlannerError::requestFailed(status); transport
// failures, the time-outs, cancellation and an oversized answer give CloudNetworkError. Nothing is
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

    // Why no request may go to this address, or null when it may: the bearer key travels only over
    // https, or over plain http to this computer's own loopback addresses, where local servers listen.
    static std::exception_ptr refusalOf(const QUrl& url);

    struct Limits {
        std::chrono::milliseconds idle;     // the request fails when nothing arrives for that long
        std::chrono::milliseconds deadline; // and when it has not ended that long after it was sent
    };

    // The deadline is kept by `scheduler`, which must outlive this object.
    ChatCompletionsExchange(QNetworkAccessManager& network, Scheduler& scheduler,
                            const CloudIntelligenceConfiguration& configuration, QByteArray body, Limits limits,
                            Completion completion, QObject* parent = nullptr);
    ~ChatCompletionsExchange() override;

    // Ends a pending exchange with CloudNetworkError::cancelled; nothing once its outcome is known.
    void cancel();

private:
    enum class Stop { none, cancelled, timedOut, failedStatus, tooLarge };

    void stop(Stop reason);
    // False when the answer's status or declared size ends the transfer.
    bool checkHeaders();
    void readAvailable();
    void finish();
    void complete(const QByteArray& body, std::exception_ptr error);

    QPointer<QNetworkReply> m_reply;
    Completion m_completion;
    QByteArray m_body;
    Stop m_stop = Stop::none;
    ScheduledTask m_deadline;
};

} // namespace qv
