#include "UuidText.h"

namespace qv {

QString uuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

QString lowerUuidText(const QUuid& uuid)
{
    return uuid.toString(QUuid::WithoutBraces);
}

std::optional<QUuid> parseUuid(QStringView text)
{
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash) {
            if (c != u'-')
                return std::nullopt;
        } else if (!(c.isDigit() && c.unicode() < 128) && !(c >= u'a' && c <= u'f')
                   && !(c >= u'A' && c <= u'F')) {
            return std::nullopt;
        }
    }
    return QUuid::fromString(text);
}

} // namespace qv
