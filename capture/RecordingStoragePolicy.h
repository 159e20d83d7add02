#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace qv {

// Whether the library's volume has room for an hour of screen recording at the recording's bit
// rate plus a reserve. No state, no writes.
namespace RecordingStoragePolicy {

constexpr double plannedDuration = 3600;          // seconds
constexpr int containerOverheadPercent = 112;     // the movie's size against its raw video data
constexpr std::int64_t safetyReserveBytes = 1073741824; // 1 GiB left free beyond the estimate

struct Decision {
    enum class Kind { sufficient, insufficient, capacityUnavailable };

    Kind kind;
    std::int64_t availableBytes = 0; // 0 for capacityUnavailable
    std::int64_t estimatedVideoBytes = 0;
    std::int64_t requiredBytes = 0;

    bool operator==(const Decision&) const = default;
};

// Bytes of a movie of that bit rate (bits per second) and duration (seconds), with the container's
// overhead; 0 for a bit rate that is not positive or a duration that is not a finite positive
// number; the largest 64-bit value when it would not fit.
std::int64_t estimatedVideoBytes(std::int64_t bitRate, double duration);

// The bytes an unprivileged program may still write on the volume of that path; none when the
// volume cannot be asked.
std::optional<std::int64_t> availableCapacity(const QString& path);

// Required = estimate + reserve (saturating); available == required is sufficient.
Decision evaluate(std::optional<std::int64_t> availableBytes, std::int64_t bitRate, double duration);

} // namespace RecordingStoragePolicy

} // namespace qv
