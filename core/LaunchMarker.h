#pragma once

#include "EnumText.h"
#include "Json.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace qv {

// Where a running launch of the program stands.
enum class LaunchPhase { launching, idle, capturing, paused, finalizing, terminating };

template <>
struct EnumText<LaunchPhase> {
    static constexpr std::array cases{std::pair{LaunchPhase::launching, "launching"},
                                      std::pair{LaunchPhase::idle, "idle"},
                                      std::pair{LaunchPhase::capturing, "capturing"},
                                      std::pair{LaunchPhase::paused, "paused"},
                                      std::pair{LaunchPhase::finalizing, "finalizing"},
                                      std::pair{LaunchPhase::terminating, "terminating"}};
};

// The record of one running launch, kept on disk until the launch ends in order.
//
// Dates are written in UTC at whole seconds ("2025-03-01T08:15:30Z"); reading refuses a fraction
// of a second, so a date read back has lost its milliseconds.
struct LaunchMarker {
    QUuid launchID{};
    QDateTime startedAt{};
    QDateTime updatedAt{};
    QString appVersion{};
    QString buildNumber{};
    QString operatingSystem{};
    LaunchPhase phase = LaunchPhase::launching;
    std::optional<QUuid> activeSessionID{}; // the session under capture

    // Every key required but "activeSessionID".
    static LaunchMarker fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const LaunchMarker&) const = default;
};

// A launch found not to have ended in order, detected by the next one.
struct UnexpectedTerminationReport {
    QDateTime detectedAt{};
    LaunchMarker previousLaunch{};

    static UnexpectedTerminationReport fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const UnexpectedTerminationReport&) const = default;
};

} // namespace qv
