#pragma once

#include "CaptureSession.h"
#include "EnumText.h"
#include "Json.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

namespace qv {

// Which whole sessions the user would like removed: none, those not updated for `days` days
// (of 86,400 seconds), or all but the `count` most recently updated. It only proposes; deletion is
// the user's confirmed choice. Pins, tags and the finished flag exempt nothing.
struct RetentionPolicy {
    enum class Mode { keepEverything, byAge, byCount };

    Mode mode = Mode::keepEverything;
    std::int64_t days = 90;
    std::int64_t count = 50;

    static const RetentionPolicy keepEverything;

    constexpr RetentionPolicy() = default;
    // Days and count below 1 are raised to 1.
    constexpr RetentionPolicy(Mode mode, std::int64_t days, std::int64_t count)
        : mode(mode), days(days < 1 ? 1 : days), count(count < 1 ? 1 : count)
    {
    }

    QString summary() const;

    // The sessions the policy would delete, in the order given (by age) or after the `count` latest
    // updated (by count; a stable sort, so equal dates keep the given order). Days and count set
    // below 1 act as 1, so no stored value can propose every session.
    std::vector<CaptureSession> candidates(const std::vector<CaptureSession>& sessions, const QDateTime& now) const;

    // {"mode", "days", "count"}, all three required; days and count below 1 read as 1.
    static RetentionPolicy fromJson(const json::Value& value, const json::CodingPath& path = {});
    json::Value toJson() const;

    bool operator==(const RetentionPolicy&) const = default;
};

inline constexpr RetentionPolicy RetentionPolicy::keepEverything{};

template <>
struct EnumText<RetentionPolicy::Mode> {
    static constexpr std::array cases{std::pair{RetentionPolicy::Mode::keepEverything, "keepEverything"},
                                      std::pair{RetentionPolicy::Mode::byAge, "byAge"},
                                      std::pair{RetentionPolicy::Mode::byCount, "byCount"}};
};

QString displayName(RetentionPolicy::Mode mode); // "retention." + case name

} // namespace qv
