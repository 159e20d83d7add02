#pragma once

#include "Json.h"

#include <QDateTime>

// Dates in the activity log file: seconds counted from the start of 2001 (UTC) as a JSON number,
// with the milliseconds a QDateTime holds.
namespace qv::ReferenceDateCoding {

// A value that is not a number, or one outside the dates a QDateTime can hold, fails.
QDateTime decode(const QJsonValue& value, const json::CodingPath& path);
// An invalid date refuses to encode (EncodingError).
QJsonValue encode(const QDateTime& date);

} // namespace qv::ReferenceDateCoding
