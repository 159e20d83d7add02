#include "LaunchMarker.h"

#include "SessionDateCoding.h"

namespace qv {

namespace {

// Internet date-time at whole seconds; the offset forms the session dates accept are read too.
QDateTime decodeDate(const json::Value& value, const json::CodingPath& path)
{
    const QString text = json::Coding<QString>::decode(value, path);
    if (!text.contains(u'.')) {
        if (const std::optional<QDateTime> date = SessionDateCoding::parse(text))
            return *date;
    }
    throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, path,
                              QStringLiteral("Expected date string to be ISO8601-formatted: ") + text);
}

json::Value encodeDate(const QDateTime& date)
{
    SessionDateCoding::requireEncodable(date);
    return date.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

} // namespace

LaunchMarker LaunchMarker::fromJson(const json::Value& value, const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .launchID = reader.required<QUuid>(QStringLiteral("launchID")),
        .startedAt = reader.required<QDateTime>(QStringLiteral("startedAt"), decodeDate),
        .updatedAt = reader.required<QDateTime>(QStringLiteral("updatedAt"), decodeDate),
        .appVersion = reader.required<QString>(QStringLiteral("appVersion")),
        .buildNumber = reader.required<QString>(QStringLiteral("buildNumber")),
        .operatingSystem = reader.required<QString>(QStringLiteral("operatingSystem")),
        .phase = reader.required<LaunchPhase>(QStringLiteral("phase")),
        .activeSessionID = reader.optional<QUuid>(QStringLiteral("activeSessionID")),
    };
}

json::Value LaunchMarker::toJson() const
{
    return json::ObjectWriter()
        .set(QStringLiteral("launchID"), launchID)
        .setValue(QStringLiteral("startedAt"), encodeDate(startedAt))
        .setValue(QStringLiteral("updatedAt"), encodeDate(updatedAt))
        .set(QStringLiteral("appVersion"), appVersion)
        .set(QStringLiteral("buildNumber"), buildNumber)
        .set(QStringLiteral("operatingSystem"), operatingSystem)
        .set(QStringLiteral("phase"), phase)
        .setIfPresent(QStringLiteral("activeSessionID"), activeSessionID);
}

UnexpectedTerminationReport UnexpectedTerminationReport::fromJson(const json::Value& value,
                                                                  const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .detectedAt = reader.required<QDateTime>(QStringLiteral("detectedAt"), decodeDate),
        .previousLaunch = reader.required<LaunchMarker>(QStringLiteral("previousLaunch")),
    };
}

json::Value UnexpectedTerminationReport::toJson() const
{
    return json::ObjectWriter()
        .setValue(QStringLiteral("detectedAt"), encodeDate(detectedAt))
        .set(QStringLiteral("previousLaunch"), previousLaunch);
}

} // namespace qv
