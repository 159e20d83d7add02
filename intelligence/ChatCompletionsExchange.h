#pragma once

#include "CloudIntelligenceConfiguration.h"
#include "HttpResponseReader.h"
#include "Scheduler.h"

#include <QByteArray>
#include <QObject>
#include <QUrl>

#include <chrono>
#include <exception>
#include <functional>

class QSslSocket;
class QTimer;

namespace qv {

// One POST to a chat-completions service and its complete answer, over a connection of its own
// (HTTP/1.1, TLS for https), on the thread that makes it.
//
// Safety: only http and https endpoints with a host are contacted (anything else fails with
// CloudPlannerError::requestFailed(-1) before any I/O), and never with a key holding a control
// character (CloudPlannerError::invalidAPIKey); certificates are verified as the TLS library does by
// default and nothing relaxes that; redirects are never followed, so the bearer key goes to the
// configured origin only and a 3xx status is a failed request; the answer is read only up to
// maximumResponseBytes, and no faster than this thread takes it; a failed status, a refused answer,
// a time-out or a cancellation closes the connection the moment it is known, so that nothing more
// arrives; no request outlives its deadline, however slowly its answer trickles in.
//
// Failures: a status outside 200...299 gives CloudPlannerError::requestFailed(status); transport
// failures, the time-outs, cancellation, an oversized answer and one that is not HTTP give
// CloudNetworkError. Nothing is retried here.
class ChatCompletionsExchange : public QObject {
public:
    static constexpr qint64 maximumResponseBytes = 8 * 1024 * 1024;
    // What the connection holds of the answer before this thread has read it.
    static constexpr qint64 readAheadBytes = 256 * 1024;

    // Called at most once, from the event loop of this object's thread (never from within the
    // constructor or cancel()), unless this object is destroyed first: either the body of a 2xx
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
    ChatCompletionsExchange(Scheduler& scheduler, const CloudIntelligenceConfiguration& configuration, QByteArray body,
                            Limits limits, Completion completion, QObject* parent = nullptr);
    ~ChatCompletionsExchange() override;

    // Ends a pending exchange with CloudNetworkError::cancelled; nothing once its outcome is known.
    void cancel();

private:
    void readAvailable();
    void connectionEnded();
    void restartIdleTimeOut();
    // Ends the exchange with its outcome: the connection is closed at once.
    void end(const QByteArray& body, std::exception_ptr error);
    void complete(const QByteArray& body, std::exception_ptr error);

    QSslSocket* m_socket = nullptr;
    QTimer* m_idleTimeOut = nullptr;
    HttpResponseReader m_answer{maximumResponseBytes};
    bool m_ended = false;
    Completion m_completion;
    ScheduledTask m_deadline;
};

} // namespace qv
