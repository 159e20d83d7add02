#pragma once

#include "Json.h"

#include <QDateTime>

#include <optional>

namespace qv {

// The date form of every session manifest: written in UTC as "2026-03-09T14:05:07.250Z" (three
// fraction digits and Z); read in that form or without the fraction, with any "Z" or "+hh:mm"
// offset honoured.
namespace SessionDateCoding {

QString format(const QDateTime& date);
std::optional<QDateTime> parse(QStringView text);

// JSON forms; a text that does not parse fails with "无法解析时间：" followed by the text, and an
// invalid date or one outside the years 1 to 9999 refuses to encode (EncodingError).
QDateTime decode(const json::Value& value, const json::CodingPath& path);
json::Value encode(const QDateTime& date);

// Throws EncodingError for an invalid date or one outside the years 1 to 9999, which no date text
// of the program's files can hold.
void requireEncodable(const QDateTime& date);

} // namespace SessionDateCoding

} // namespace qv
