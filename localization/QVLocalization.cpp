#include "QVLocalization.h"
#include "QVLocalized.h"
#include "StringsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStandardPaths>

#include <unicode/locid.h>
#include <unicode/plurrule.h>
#include <unicode/strenum.h>

#include <memory>
#include <mutex>

namespace qv {

namespace QVLocalization {

namespace {

const QString kBundleName = QStringLiteral("Quillora_QVLocalization.bundle");
// A Linux program that does not speak the user's language speaks English.
const QString kFallbackLanguage = QStringLiteral("en");

// The settings domain whose "AppleLanguages" array holds the language choice (written by the
// settings when the user picks a language; the preference store keeps arrays as JSON arrays).
QString preferencesFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Quillora/app.quillora.mac.json");
}

QStringList storedLanguageChoice()
{
    // Only a regular file: opening a pipe put in its place would wait for a writer for ever.
    QFile file(preferencesFile());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return {};
    const QJsonValue stored = QJsonDocument::fromJson(file.read(1 << 20)).object().value("AppleLanguages");
    QStringList result;
    for (const QJsonValue& entry : stored.toArray()) {
        if (entry.isString())
            result.append(entry.toString());
    }
    return result;
}

std::optional<QHash<QString, QString>> readTable(const QString& bundlePath, const QString& language)
{
    if (!languages().contains(language))
        return std::nullopt;
    QFile file(bundlePath + u'/' + language + QStringLiteral(".lproj/Localizable.strings"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return StringsFile::parse(file.readAll());
}

std::unique_ptr<icu::PluralRules> pluralRules(const QString& language)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::PluralRules> rules(
        icu::PluralRules::forLocale(icu::Locale(language.toLatin1().replace('-', '_').constData()), status));
    return U_SUCCESS(status) ? std::move(rules) : nullptr;
}

QString selectCategory(const icu::PluralRules* rules, long long count)
{
    if (!rules)
        return QStringLiteral("other");
    const icu::UnicodeString keyword = rules->select(static_cast<double>(count));
    return QString(reinterpret_cast<const QChar*>(keyword.getBuffer()), keyword.length());
}

struct State {
    QString bundlePath;
    QHash<QString, QString> texts;
    std::unique_ptr<icu::PluralRules> rules;
};

std::shared_ptr<const State> loadState()
{
    const BundleSearchPaths paths = defaultSearchPaths();
    const std::optional<QString> found = locateBundle(paths);
    if (!found)
        qFatal("%s", qUtf8Printable(bundleNotFoundMessage(paths)));
    auto state = std::make_shared<State>();
    state->bundlePath = *found;
    const QString language = currentLanguage();
    state->texts = readTable(*found, language).value_or(QHash<QString, QString>{});
    state->rules = pluralRules(language);
    return state;
}

std::mutex stateMutex;
std::shared_ptr<const State> sharedState;

std::shared_ptr<const State> state()
{
    std::lock_guard lock(stateMutex);
    if (!sharedState)
        sharedState = loadState();
    return sharedState;
}

} // namespace

const QStringList& languages()
{
    static const QStringList codes{QStringLiteral("zh-Hans"), QStringLiteral("en"), QStringLiteral("ja")};
    return codes;
}

QString matchLanguage(const QStringList& preferredLanguages)
{
    for (const QString& preferred : preferredLanguages) {
        const QString code = preferred.trimmed().replace(u'_', u'-').toLower();
        if (code == u"zh" || code.startsWith(u"zh-"))
            return QStringLiteral("zh-Hans");
        if (code == u"en" || code.startsWith(u"en-"))
            return QStringLiteral("en");
        if (code == u"ja" || code.startsWith(u"ja-"))
            return QStringLiteral("ja");
    }
    return kFallbackLanguage;
}

QStringList preferredLanguages()
{
    const QStringList stored = storedLanguageChoice();
    return stored.isEmpty() ? QLocale::system().uiLanguages() : stored;
}

QString currentLanguage()
{
    return matchLanguage(preferredLanguages());
}

BundleSearchPaths defaultSearchPaths()
{
    const QString executableFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(u'/', 0, -2);
    return {
        QDir::cleanPath(executableFolder + QStringLiteral("/../share/quillora/") + kBundleName),
        executableFolder + u'/' + kBundleName,
        QStringLiteral(QV_LOCALIZATION_BUILD_BUNDLE),
    };
}

std::optional<QString> locateBundle(const BundleSearchPaths& paths)
{
    for (const QString& candidate : {paths.resources, paths.besideExecutable, paths.buildOutput}) {
        if (!candidate.isEmpty() && QFileInfo(candidate).isDir())
            return candidate;
    }
    return std::nullopt;
}

QString bundleNotFoundMessage(const BundleSearchPaths& paths)
{
    return QStringLiteral("could not load resource bundle: from ") + paths.besideExecutable + QStringLiteral(" or ")
        + paths.buildOutput;
}

std::optional<QHash<QString, QString>> table(const QString& language)
{
    return readTable(state()->bundlePath, language);
}

QString bundle()
{
    return state()->bundlePath;
}

QString pluralCategory(const QString& language, long long count)
{
    return selectCategory(pluralRules(language).get(), count);
}

QStringList pluralCategories(const QString& language)
{
    QStringList categories;
    UErrorCode status = U_ZERO_ERROR;
    const auto rules = pluralRules(language);
    std::unique_ptr<icu::StringEnumeration> keywords(rules ? rules->getKeywords(status) : nullptr);
    while (keywords && U_SUCCESS(status)) {
        const icu::UnicodeString* keyword = keywords->snext(status);
        if (!keyword)
            break;
        categories.append(QString(reinterpret_cast<const QChar*>(keyword->getBuffer()), keyword->length()));
    }
    return categories.isEmpty() ? QStringList{QStringLiteral("other")} : categories;
}

QString pluralFormKey(const QString& key, const QString& category)
{
    return key + u'[' + category + u']';
}

void reload()
{
    std::lock_guard lock(stateMutex);
    sharedState.reset();
}

} // namespace QVLocalization

QString QVLocalized(const QString& key)
{
    const auto state = QVLocalization::state();
    const auto found = state->texts.constFind(key);
    return found == state->texts.cend() ? key : found.value();
}

QString QVLocalization::pluralTemplate(const QString& key, long long count)
{
    const auto state = QVLocalization::state();
    const QString category = QVLocalization::selectCategory(state->rules.get(), count);
    for (const QString& form : {category, QStringLiteral("other")}) {
        const auto found = state->texts.constFind(QVLocalization::pluralFormKey(key, form));
        if (found != state->texts.cend())
            return found.value();
    }
    return key;
}

QString QVLocalizedPlural(const QString& key, long long count)
{
    const FormatArgument filled[] = {FormatArgument(count)};
    return TextFormatter::format(QVLocalization::pluralTemplate(key, count), filled);
}

} // namespace qv
