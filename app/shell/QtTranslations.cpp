#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace qv::QtTranslations {

QString qtLocaleName(const QString& language)
{
    if (language == QStringLiteral("zh-Hans"))
        return QStringLiteral("zh_CN");
    return QString(language).replace(u'-', u'_');
}

bool install(QCoreApplication& application, const QString& language)
{
    if (language == QStringLiteral("en"))
        return false;
    auto translator = std::make_unique<QTranslator>(&application);
    if (!translator->load(QLocale(qtLocaleName(language)), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    application.installTranslator(translator.release());
    return true;
}

} // namespace qv::QtTranslations
