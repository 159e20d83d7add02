#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// A cloud service that answered the connection test.
struct CloudConnectionResult {
    std::int64_t latencyMilliseconds; // the time the test request took
    QString response;                 // the model's reply, trimmed; never empty

    bool operator==(const CloudConnectionResult&) const = default;
};

} // namespace qv
