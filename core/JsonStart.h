#pragma once

#include "JsonValue.h"

#include <QByteArray>
#include <QStringView>

#include <optional>

namespace qv::json {

// The value of the top-level object's member `key` when the text's beginning `start` holds the
// members up to it whole; none when it does not, when the text is no object or is malformed up
// there. For a glance at a large file through its first bytes; a later member of the same key,
// which parse() would keep, is not seen.
std::optional<Value> memberInStart(const QByteArray& start, QStringView key);

} // namespace qv::json
