#pragma once

#include <QString>

namespace qv::UnicodeText {

// Removes leading and trailing characters with the Unicode White_Space property (spaces, tabs,
// line breaks, no-break and ideographic spaces...).
QString trimmed(QStringView text);
bool isBlank(QStringView text); // empty after trimming
// Any C0 or C1 control character (U+0000...U+001F, U+007F...U+009F): line breaks, NUL, escape...
bool containsControlCharacter(QStringView text);
// Every run of White_Space characters becomes one space, and the ends are trimmed.
QString simplified(QStringView text);

// Full Unicode case folding, for comparisons that ignore case ("Straße" matches "STRASSE").
QString caseFolded(QStringView text);
bool equalIgnoringCase(QStringView a, QStringView b);

// Canonical equivalence: "é" as one code point equals "e" followed by a combining acute accent.
QString nfc(QStringView text);
bool canonicallyEqual(QStringView a, QStringView b);

// User-perceived characters (extended grapheme clusters).
qsizetype graphemeCount(QStringView text);
// The first `count` grapheme clusters of `text` (all of it when shorter).
QString graphemePrefix(QStringView text, qsizetype count);

// The longest prefix of whole code points whose UTF-8 form fits in `bytes` bytes (a lone surrogate
// counts as the three bytes of its replacement character).
QStringView utf8Prefix(QStringView text, qsizetype bytes);

} // namespace qv::UnicodeText
