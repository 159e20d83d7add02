#pragma once

#include "Error.h"

namespace qv {

// A request to the cloud service that ended without a usable HTTP answer: the transport failed,
// the service went quiet for longer than the request's time-out, the caller cancelled, or the
// answer grew past what the planner reads. Descriptions never name the endpoint or its key.
class CloudNetworkError : public Error {
public:
    enum class Kind {
        timedOut,
        cancelled,
        cannotConnect,          // no connection: refused, host unknown, closed, no network
        secureConnectionFailed, // the TLS handshake failed or the certificate was not trusted
        responseTooLarge,
        failed,                 // any other transport or protocol failure
    };

    explicit CloudNetworkError(Kind kind) : m_kind(kind) {}

    Kind kind() const { return m_kind; }
    QString errorDescription() const override;

    bool operator==(const CloudNetworkError& other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace qv
