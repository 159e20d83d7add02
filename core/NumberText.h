#pragma once

#include <QString>

namespace qv {

// Locale-free number texts: "." as decimal point, no grouping, ASCII digits, whatever the user's
// region. Every number shown or stored as text goes through these (never the printf family).
QString numberText(double value, int fractionDigits);
QString shortestNumberText(double value); // shortest text that reads back as the same double
QString integerText(long long value);

} // namespace qv
