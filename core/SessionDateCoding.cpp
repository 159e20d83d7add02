#include "SessionDateCoding.h"

#include <chrono>
#include <cstdint>
#include <utility>

namespace qv::SessionDateCoding {

namespace {

constexpr std::int64_t kMillisecondsPerDay = 86'400'000;

// The UTC calendar day and the milliseconds into it, for any instant (also before 1970).
std::pair<std::chrono::year_month_day, std::int64_t> utcDay(std::int64_t milliseconds)
{
    std::int64_t days = milliseconds / kMillisecondsPerDay;
    std::int64_t rest = milliseconds % kMillisecondsPerDay;
    if (rest < 0) {
        --days;
        rest += kMillisecondsPerDay;
    }
    return {std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(days))), rest};
}

// Writes `value` as `width` decimal digits (the caller has checked the range).
char* putDigits(char* out, std::int64_t value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        out[i] = char('0' + value % 10);
    return out + width;
}

} // namespace

// Built by hand: one manifest holds a date per step, and Qt's date formats are slow to apply.
QString format(const QDateTime& date)
{
    if (!date.isValid())
        return {};
    const auto [day, milliseconds] = utcDay(date.toMSecsSinceEpoch());
    char text[24];
    char* out = putDigits(text, int(day.year()), 4);
    *out++ = '-';
    out = putDigits(out, unsigned(day.month()), 2);
    *out++ = '-';
    out = putDigits(out, unsigned(day.day()), 2);
    *out++ = 'T';
    out = putDigits(out, milliseconds / 3'600'000, 2);
    *out++ = ':';
    out = putDigits(out, milliseconds / 60'000 % 60, 2);
    *out++ = ':';
    out = putDigits(out, milliseconds / 1000 % 60, 2);
    *out++ = '.';
    out = putDigits(out, milliseconds % 1000, 3);
    *out++ = 'Z';
    return QString::fromLatin1(text, out - text);
}

// yyyy-MM-ddTHH:mm:ss, then an optional fraction of 1 to 9 digits (milliseconds kept), then "Z"
// or an offset "+hh", "+hhmm", "+hh:mm" (or "+hh:"); ASCII digits only.
std::optional<QDateTime> parse(QStringView text)
{
    const qsizetype length = text.size();
    auto digitAt = [&](qsizetype at) { return at < length && text[at] >= u'0' && text[at] <= u'9'; };
    auto number = [&](qsizetype at, int count, int& value) {
        value = 0;
        for (int i = 0; i < count; ++i) {
            if (!digitAt(at + i))
                return false;
            value = value * 10 + (text[at + i].unicode() - u'0');
        }
        return true;
    };
    auto charAt = [&](qsizetype at, char16_t c) { return at < length && text[at] == c; };

    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!number(0, 4, year) || !charAt(4, u'-') || !number(5, 2, month) || !charAt(7, u'-') || !number(8, 2, day)
        || !charAt(10, u'T') || !number(11, 2, hour) || !charAt(13, u':') || !number(14, 2, minute)
        || !charAt(16, u':') || !number(17, 2, second))
        return std::nullopt;
    qsizetype at = 19;
    int milliseconds = 0;
    if (charAt(at, u'.')) {
        ++at;
        int digits = 0;
        for (; digits < 9 && digitAt(at); ++digits, ++at) {
            if (digits < 3)
                milliseconds = milliseconds * 10 + (text[at].unicode() - u'0');
        }
        if (digits == 0)
            return std::nullopt;
        for (int i = digits; i < 3; ++i)
            milliseconds *= 10;
    }
    int offsetSeconds = 0;
    if (charAt(at, u'Z')) {
        ++at;
    } else if (charAt(at, u'+') || charAt(at, u'-')) {
        const int sign = text[at] == u'-' ? -1 : 1;
        int offsetHours = 0, offsetMinutes = 0;
        if (!number(at + 1, 2, offsetHours))
            return std::nullopt;
        at += 3;
        if (charAt(at, u':'))
            ++at;
        if (number(at, 2, offsetMinutes))
            at += 2;
        else
            offsetMinutes = 0;
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = sign * (offsetHours * 3600 + offsetMinutes * 60);
    } else {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    if (at != length || year == 0 || !date.ok() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
    const std::int64_t instant = days * kMillisecondsPerDay
        + ((std::int64_t(hour) * 60 + minute) * 60 + second - offsetSeconds) * 1000 + milliseconds;
    return QDateTime::fromMSecsSinceEpoch(instant, Qt::UTC);
}

QDateTime decode(const json::Value& value, const json::CodingPath& path)
{
    const QString text = json::Coding<QString>::decode(value, path);
    if (auto date = parse(text))
        return *date;
    throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, path,
                              QStringLiteral("无法解析时间：") + text);
}

void requireEncodable(const QDateTime& date)
{
    // A date the reader refuses (invalid, or outside the four-digit years) would make the whole
    // file unreadable. Refuse it like a non-finite number so the old file stays.
    const int year = date.isValid() ? int(utcDay(date.toMSecsSinceEpoch()).first.year()) : 0;
    if (year < 1 || year > 9999)
        throw json::EncodingError({}, QStringLiteral("Unable to encode an invalid or out-of-range date"));
}

json::Value encode(const QDateTime& date)
{
    requireEncodable(date);
    return format(date);
}

} // namespace qv::SessionDateCoding
