#include "DocumentGenerationPreferences.h"

#include "UnicodeText.h"

namespace qv {

QString sessionLanguageCode(QStringView sourceLanguage)
{
    const QString code = UnicodeText::graphemePrefix(UnicodeText::trimmed(sourceLanguage), 20);
    return code.isEmpty() ? QStringLiteral("zh-Hans") : code;
}

QString DocumentGenerationPreferences::outputLanguageCode(QStringView sourceLanguage) const
{
    switch (outputLanguage) {
    case DocumentOutputLanguage::zhHans:
        return QStringLiteral("zh-Hans");
    case DocumentOutputLanguage::en:
        return QStringLiteral("en");
    case DocumentOutputLanguage::ja:
        return QStringLiteral("ja");
    case DocumentOutputLanguage::source:
        break;
    }
    return sessionLanguageCode(sourceLanguage);
}

DocumentGenerationPreferences DocumentGenerationPreferences::fromJson(const json::Value& value,
                                                                      const json::CodingPath& path)
{
    const json::ObjectReader reader(value, path);
    return {
        .audience = reader.required<DocumentAudience>(QStringLiteral("audience")),
        .detailLevel = reader.required<DocumentDetailLevel>(QStringLiteral("detailLevel")),
        .tone = reader.required<DocumentTone>(QStringLiteral("tone")),
        .outputLanguage = reader.required<DocumentOutputLanguage>(QStringLiteral("outputLanguage")),
    };
}

json::Value DocumentGenerationPreferences::toJson() const
{
    json::ObjectWriter writer;
    writer.set(QStringLiteral("audience"), audience)
        .set(QStringLiteral("detailLevel"), detailLevel)
        .set(QStringLiteral("tone"), tone)
        .set(QStringLiteral("outputLanguage"), outputLanguage);
    return writer.object();
}

} // namespace qv
