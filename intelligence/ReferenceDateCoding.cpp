#include "ReferenceDateCoding.h"

#include <cmath>

namespace qv::ReferenceDateCoding {

namespace {

constexpr double referenceDateUnixSeconds = 978307200; // 2001-01-01T00:00:00Z
// About 285,000 years either side: far inside what a millisecond count and a QDateTime can hold.
constexpr double largestSeconds = 9e12;

} // namespace

QDateTime decode(const QJsonValue& value, const json::CodingPath& path)
{
    const double seconds = json::decode<double>(value, path);
    if (!(std::abs(seconds) <= largestSeconds))
        throw json::DecodingError(json::DecodingError::Kind::dataCorrupted, path,
                                  QStringLiteral("Date is out of range"));
    const auto milliseconds = std::llround((seconds + referenceDateUnixSeconds) * 1000);
    return QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC);
}

QJsonValue encode(const QDateTime& date)
{
    if (!date.isValid())
        throw json::EncodingError({}, QStringLiteral("Unable to encode an invalid date"));
    return double(date.toMSecsSinceEpoch()) / 1000 - referenceDateUnixSeconds;
}

} // namespace qv::ReferenceDateCoding
