#include "SessionDateCoding.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace qv::SessionDateCoding {

QString format(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

std::optional<QDateTime> parse(QStringView text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,9}))?(Z|([+-])(\d{2}):?(\d{2})?)$)"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    auto number = [&](int group) { return match.capturedView(group).toInt(); };

    const QDate date(number(1), number(2), number(3));
    const int hour = number(4), minute = number(5), second = number(6);
    if (!date.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    int milliseconds = 0;
    if (match.hasCaptured(7))
        milliseconds = match.captured(7).left(3).leftJustified(3, u'0').toInt();

    int offsetSeconds = 0;
    if (match.capturedView(8) != u"Z") {
        const int offsetHours = number(10);
        const int offsetMinutes = match.hasCaptured(11) ? number(11) : 0;
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offsetSeconds = (offsetHours * 3600 + offsetMinutes * 60) * (match.capturedView(9) == u"-" ? -1 : 1);
    }
    const QDateTime local(date, QTime(hour, minute, second, milliseconds), QTimeZone(offsetSeconds));
    return local.toUTC();
}

QDateTime decode(const QJsonValue& value, const json::CodingPath& path)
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
    const int year = date.toUTC().date().year();
    if (!date.isValid() || year < 1 || year > 9999)
        throw json::EncodingError({}, QStringLiteral("Unable to encode an invalid or out-of-range date"));
}

json::Value encode(const QDateTime& date)
{
    requireEncodable(date);
    return format(date);
}

} // namespace qv::SessionDateCoding
