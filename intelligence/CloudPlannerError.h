#pragma once

#include "Error.h"

namespace qv {

// What the cloud service or its model answered that the planner cannot use, or a key it cannot send.
class CloudPlannerError : public Error {
public:
    enum class Kind {
        requestFailed,   // an HTTP status outside 200...299, or -1 when there was no HTTP answer
        emptyResponse,   // no text where the model's answer belongs
        invalidResponse, // a fenced answer without a line break after the opening fence or without a closing fence
        invalidAPIKey,   // the key holds a control character, which would break or add request headers
        insecureEndpoint, // plain http to another computer, which would send the key unencrypted
    };

    static CloudPlannerError requestFailed(int status) { return CloudPlannerError(Kind::requestFailed, status); }
    static CloudPlannerError emptyResponse() { return CloudPlannerError(Kind::emptyResponse, 0); }
    static CloudPlannerError invalidResponse() { return CloudPlannerError(Kind::invalidResponse, 0); }
    static CloudPlannerError invalidAPIKey() { return CloudPlannerError(Kind::invalidAPIKey, 0); }
    static CloudPlannerError insecureEndpoint() { return CloudPlannerError(Kind::insecureEndpoint, 0); }

    Kind kind() const { return m_kind; }
    // The HTTP status of requestFailed; 0 for the other kinds.
    int status() const { return m_status; }
    QString errorDescription() const override;

    bool operator==(const CloudPlannerError& other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status;
    }

private:
    CloudPlannerError(Kind kind, int status) : m_kind(kind), m_status(status) {}

    Kind m_kind;
    int m_status;
};

} // namespace qv
