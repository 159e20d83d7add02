#pragma once

#include "PreferenceFile.h"
#include "PreferenceValue.h"

#include <ostream>

namespace qv {

// Values print in their file form, so a failed comparison shows the kinds.
inline void PrintTo(const PreferenceValue& value, std::ostream* out)
{
    *out << PreferenceFile::encode({{QStringLiteral("value"), value}}).simplified().toStdString();
}

} // namespace qv
