#include "RecordingStoragePolicy.h"

#include <sys/statvfs.h>

#include <cmath>
#include <limits>

namespace qv::RecordingStoragePolicy {

namespace {

constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();

} // namespace

std::int64_t estimatedVideoBytes(std::int64_t bitRate, double duration)
{
    if (bitRate <= 0 || !std::isfinite(duration) || !(duration > 0))
        return 0;
    const double bytes = std::ceil(double(bitRate) * 0.125 * duration * containerOverheadPercent / 100);
    // 2^63 itself is not a 64-bit value.
    if (!std::isfinite(bytes) || !(bytes < 9223372036854775808.0))
        return largest;
    return std::int64_t(bytes);
}

std::optional<std::int64_t> availableCapacity(const QString& path)
{
    // One figure serves both of the platform's questions: the blocks free to unprivileged users.
    struct statvfs volume {};
    if (statvfs(path.toLocal8Bit().constData(), &volume) != 0)
        return std::nullopt;
    const long double bytes = static_cast<long double>(volume.f_bavail) * static_cast<long double>(volume.f_frsize);
    if (bytes <= 0)
        return 0;
    return bytes >= static_cast<long double>(largest) ? largest : std::int64_t(bytes);
}

Decision evaluate(std::optional<std::int64_t> availableBytes, std::int64_t bitRate, double duration)
{
    const std::int64_t estimate = estimatedVideoBytes(bitRate, duration);
    const std::int64_t required = estimate > largest - safetyReserveBytes ? largest : estimate + safetyReserveBytes;
    if (!availableBytes)
        return {Decision::Kind::capacityUnavailable, 0, estimate, required};
    return {*availableBytes < required ? Decision::Kind::insufficient : Decision::Kind::sufficient, *availableBytes,
            estimate, required};
}

} // namespace qv::RecordingStoragePolicy
