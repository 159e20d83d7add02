#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace qv::QVLocalization {

// The three places the resource bundle "Quillora_QVLocalization.bundle" is looked for, in order:
// the installed resources folder, beside the executable, the build output.
struct BundleSearchPaths {
    QString resources;
    QString besideExecutable;
    QString buildOutput;
};

// The shipped languages, in this order: "zh-Hans", "en", "ja".
const QStringList& languages();

// The language texts are shown in: the first of the preferred languages (the stored language
// choice, else the user's locale) that matches a shipped one, every Chinese variant taking
// "zh-Hans"; "en" when none does. Read anew at every call; lookups keep the language found at
// their first use (a change needs a relaunch).
QString currentLanguage();

// The whole table of one language; nullopt for a language the bundle does not hold or a table
// that cannot be read.
std::optional<QHash<QString, QString>> table(const QString& language);

// The plural category (Unicode CLDR: "zero", "one", "two", "few", "many", "other") that a count
// takes in a language, and every category the language has.
QString pluralCategory(const QString& language, long long count);
QStringList pluralCategories(const QString& language);
// The table key of one plural form: "stepCount" and "one" give "stepCount[one]".
QString pluralFormKey(const QString& key, const QString& category);

// The folder of the resource bundle in use.
QString bundle();

// The pieces of the above, open for tests.
QString matchLanguage(const QStringList& preferredLanguages);
QStringList preferredLanguages();
BundleSearchPaths defaultSearchPaths();
std::optional<QString> locateBundle(const BundleSearchPaths& paths);
QString bundleNotFoundMessage(const BundleSearchPaths& paths);

// Reads the language choice again. The program never needs this; tests that switch languages do.
void reload();

} // namespace qv::QVLocalization
