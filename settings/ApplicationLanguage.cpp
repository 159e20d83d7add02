#include "ApplicationLanguage.h"

#include "QVLocalized.h"

namespace qv {

QString displayName(ApplicationLanguage language)
{
    switch (language) {
    case ApplicationLanguage::system: return QVLocalized("settings.language.system");
    case ApplicationLanguage::simplifiedChinese: return QStringLiteral("简体中文");
    case ApplicationLanguage::english: return QStringLiteral("English");
    case ApplicationLanguage::japanese: return QStringLiteral("日本語");
    }
    return {};
}

std::optional<QString> tableLanguage(ApplicationLanguage language)
{
    if (language == ApplicationLanguage::system)
        return std::nullopt;
    return toString(language);
}

} // namespace qv
