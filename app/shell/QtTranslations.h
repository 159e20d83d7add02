#pragma once

#include <QString>

class QCoreApplication;

namespace qv::QtTranslations {

// Installs Qt's own texts (its standard buttons, the file dialog, the text fields' menus) in one of
// the program's languages, so that they match the program's; English needs none. False when the
// language's file is not installed: Qt's texts then stay English.
bool install(QCoreApplication& application, const QString& language);

// The locale Qt names its translation files after: "zh_CN" for "zh-Hans".
QString qtLocaleName(const QString& language);

} // namespace qv::QtTranslations
