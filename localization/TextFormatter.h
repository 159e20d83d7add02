#pragma once

#include "FormatArgument.h"

#include <QList>
#include <QString>

#include <span>

namespace qv::TextFormatter {

// Fills a printf-style template without the C library and without any locale: "." as decimal
// point, no grouping. Understands %@, %s, %d, %i, %u, %x, %o, %c, %f, %e, %g with flags, width,
// precision, length modifiers (ignored: arguments carry their own type) and positions ("%2$@").
// A conversion whose argument has another type renders that argument's natural text; one without
// an argument stays as written. A translated template can therefore never read memory it was not
// given.
QString format(QStringView pattern, std::span<const FormatArgument> arguments);

// The conversions of a template, each as "<position>:<length modifier><conversion>" in the order
// of their positions, so that two translations of one key can be compared.
QStringList conversions(QStringView pattern);

} // namespace qv::TextFormatter
