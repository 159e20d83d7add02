#pragma once

#include "Json.h"

#include <QDateTime>

// The date form of the activity log: a JSON number of seconds since 00:00:00 UTC on 1 January 2001,
// fractions kept (to the millisecond a QDateTime holds).
namespace qv::ReferenceDateCoding {

// A value that is not a number, or one outside the dates a QDateTime can hold, fails.
QDateTime decode(const QJsonValue& value, const json::CodingPath& path);
// An invalid date refuses to encode (EncodingError).
QJsonValue encode(const QDateTime& date);

} // namespace qv::ReferenceDateCoding
