#include "RetentionPolicy.h"

#include "DisplayName.h"
#include "QVLocalized.h"

#include <algorithm>
#include <limits>

namespace qv {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// Whole days in milliseconds, saturated where the product would overflow.
std::int64_t daysInMilliseconds(std::int64_t days)
{
    std::int64_t result = 0;
    if (__builtin_mul_overflow(days, kMillisecondsPerDay, &result))
        return std::numeric_limits<std::int64_t>::max();
    return result;
}

} // namespace

QString displayName(RetentionPolicy::Mode mode)
{
    static constexpr std::array keys{
        std::pair{RetentionPolicy::Mode::keepEverything, QVKey("retention.keepEverything")},
        std::pair{RetentionPolicy::Mode::byAge, QVKey("retention.byAge")},
        std::pair{RetentionPolicy::Mode::byCount, QVKey("retention.byCount")},
    };
    return localizedName(keys, mode);
}

QString RetentionPolicy::summary() const
{
    switch (mode) {
    case Mode::keepEverything:
        return QVLocalized(QStringLiteral("retention.keepEverything.summary"));
    case Mode::byAge:
        return QVLocalizedPlural(QStringLiteral("retention.byAge.summary"), days);
    case Mode::byCount:
        return QVLocalizedPlural(QStringLiteral("retention.byCount.summary"), count);
    }
    return {};
}

std::vector<CaptureSession> RetentionPolicy::candidates(const std::vector<CaptureSession>& sessions,
                                                        const QDateTime& now) const
{
    std::vector<CaptureSession> result;
    switch (mode) {
    case Mode::keepEverything:
        break;
    case Mode::byAge: {
        // Compared in milliseconds since 1970 so that no limit, however large, can wrap around.
        std::int64_t cutoff = 0;
        if (__builtin_sub_overflow(now.toMSecsSinceEpoch(), daysInMilliseconds(std::max<std::int64_t>(days, 1)),
                                   &cutoff))
            cutoff = std::numeric_limits<std::int64_t>::min();
        std::copy_if(sessions.begin(), sessions.end(), std::back_inserter(result),
                     [&](const CaptureSession& session) { return session.updatedAt.toMSecsSinceEpoch() < cutoff; });
        break;
    }
    case Mode::byCount: {
        const auto kept = std::size_t(std::max<std::int64_t>(count, 1));
        if (kept >= sessions.size())
            break;
        result = sessions;
        std::stable_sort(result.begin(), result.end(), [](const CaptureSession& a, const CaptureSession& b) {
            return a.updatedAt > b.updatedAt;
        });
        result.erase(result.begin(), result.begin() + std::ptrdiff_t(kept));
        break;
    }
    }
    return result;
}

RetentionPolicy RetentionPolicy::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return RetentionPolicy(reader.required<Mode>(QStringLiteral("mode")),
                           reader.required<std::int64_t>(QStringLiteral("days")),
                           reader.required<std::int64_t>(QStringLiteral("count")));
}

json::Value RetentionPolicy::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("mode"), mode)
        .set(QStringLiteral("days"), days)
        .set(QStringLiteral("count"), count);
}

} // namespace qv
