#pragma once

#include "FormatArgument.h"
#include "TextFormatter.h"

#include <QString>

namespace qv {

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

// Marks a string literal as a localisation key where it is not passed to QVLocalized directly,
// so that the table check finds it.
constexpr const char* QVKey(const char* key)
{
    return key;
}

} // namespace qv
