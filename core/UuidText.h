#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace qv {

// Canonical UUID text: 36 characters, 8-4-4-4-12, upper-case hexadecimal digits.
QString uuidText(const QUuid& uuid);

// The same form in lower case, used where media file names require it.
QString lowerUuidText(const QUuid& uuid);

// Reads exactly the 8-4-4-4-12 form in either case (no braces, no surrounding text); a nil UUID
// text is valid.
std::optional<QUuid> parseUuid(QStringView text);

} // namespace qv
