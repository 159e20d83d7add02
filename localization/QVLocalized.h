#pragma once

#include "FormatArgument.h"
#include "TextFormatter.h"

#include <QString>

namespace qv {

namespace QVLocalization {
// The plural form of `key` for `count` in the language in use, unfilled (see QVLocalizedPlural).
QString pluralTemplate(const QString& key, long long count);
} // namespace QVLocalization

// The text of a localisation key in the language in use; the key itself when the table lacks it.
QString QVLocalized(const QString& key);

// The same text used as a template and filled with the arguments (see TextFormatter): lookup
// first, formatting second; a missing key is itself used as the template.
template <class... Arguments>
    requires(sizeof...(Arguments) > 0)
QString QVLocalized(const QString& key, const Arguments&... arguments)
{
    const FormatArgument filled[] = {FormatArgument(arguments)...};
    return TextFormatter::format(QVLocalized(key), filled);
}

// The text of a count: the plural form of `key` that the count takes in the language in use, by
// the Unicode CLDR rules (the tables hold "key[one]", "key[other]"... for the categories each
// language has: English one and other, Chinese and Japanese other), filled with the count alone.
// A form the table lacks falls back to "key[other]", then to the key itself.
QString QVLocalizedPlural(const QString& key, long long count);

// The same plural form filled with the arguments given after the count (which name the count
// themselves where the text shows it).
template <class... Arguments>
    requires(sizeof...(Arguments) > 0)
QString QVLocalizedPlural(const QString& key, long long count, const Arguments&... arguments)
{
    const FormatArgument filled[] = {FormatArgument(arguments)...};
    return TextFormatter::format(QVLocalization::pluralTemplate(key, count), filled);
}

// Marks a string literal as a localisation key where it is not passed to QVLocalized directly,
// so that the table check finds it.
constexpr const char* QVKey(const char* key)
{
    return key;
}

} // namespace qv
