#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

namespace qv::StringsFile {

// Reads a strings table in the platform's syntax:
//   /* comment */  // comment
//   "key" = "value";
// Quoted texts take the escapes \" \\ \n \t \r \0 and \UXXXX (UTF-16 unit); unquoted keys and
// values may hold letters, digits and "_.:/$-". Returns nullopt for anything that is not such a
// table (a later duplicate of a key replaces the earlier one, as the platform does).
std::optional<QHash<QString, QString>> parse(const QByteArray& utf8);

// The same, keeping every entry in file order, duplicates included (for the table checks).
std::optional<QList<std::pair<QString, QString>>> parseEntries(const QByteArray& utf8);

} // namespace qv::StringsFile
