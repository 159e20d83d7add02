#pragma once

#include <QList>
#include <QString>

#include <vector>

// The stretches of a text that must not be shown or sent: mail addresses, service access tokens,
// values written after a key name such as "password:", and card numbers that pass the Luhn check.
// Pure functions on ICU regular expressions; safe on any thread.
namespace qv::SensitiveTextRules {

// A run of UTF-16 code units of the text searched.
struct TextRange {
    qsizetype start = 0;
    qsizetype length = 0;

    qsizetype end() const { return start + length; }
    // Sharing at least one code unit; an empty range overlaps nothing.
    bool overlaps(const TextRange& other) const;

    bool operator==(const TextRange&) const = default;
};

// Every sensitive range, ascending and without overlaps: the range that starts first wins, and at
// an equal start the earlier rule (e-mail, token, key value, card).
std::vector<TextRange> ranges(QStringView text);
bool containsSensitiveContent(QStringView text);

// The token and key-value ranges alone, resolved the same way: what must never be written to a log.
std::vector<TextRange> credentialRanges(QStringView text);

} // namespace qv::SensitiveTextRules
