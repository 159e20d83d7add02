#pragma once

#include "EnumText.h"
#include "Json.h"

#include <QDateTime>

#include <cstdint>
#include <optional>

namespace qv {

// Which counters a cloud request moves; never stored.
enum class IntelligenceUsageOperation { connection, planning };

template <>
struct EnumText<IntelligenceUsageOperation> {
    static constexpr std::array cases{std::pair{IntelligenceUsageOperation::connection, "connection"},
                                      std::pair{IntelligenceUsageOperation::planning, "planning"}};
};

// The usage counters of the cloud-model service. A default-constructed summary is the empty one:
// every counter 0 and no last use.
struct IntelligenceUsageSummary {
    std::int64_t planningRequests = 0;
    std::int64_t successfulPlanningRequests = 0;
    std::int64_t failedPlanningRequests = 0;
    std::int64_t connectionTests = 0;
    std::int64_t successfulConnectionTests = 0;
    std::int64_t failedConnectionTests = 0;
    std::int64_t visualSamples = 0; // redacted screenshots attached to planning requests
    std::optional<QDateTime> lastUsedAt{}; // the last time any counter changed

    bool isEmpty() const { return *this == IntelligenceUsageSummary{}; }

    // The seven counters are required; "lastUsedAt" (seconds since 1 January 2001) is left out when
    // there is none.
    static IntelligenceUsageSummary fromJson(const json::Value& value, const json::CodingPath& path = {});
    QJsonValue toJson() const;

    bool operator==(const IntelligenceUsageSummary&) const = default;
};

} // namespace qv
