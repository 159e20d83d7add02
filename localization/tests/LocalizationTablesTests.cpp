// Checks the texts as shipped: the three languages hold the same keys with the same conversions,
// no key is defined twice, every key the code names is present in every language, and a count's
// text has every plural form its language needs ("key[one]", "key[other]": see QVLocalizedPlural).
#include "QVLocalization.h"
#include "StringsFile.h"
#include "TextFormatter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>

namespace {

const QString kSourceRoot = QStringLiteral(QV_SOURCE_DIR);

using Entries = QList<std::pair<QString, QString>>;

// Every fragment of one language, in file order.
Entries fragmentEntries(const QString& language, QStringList* problems)
{
    Entries all;
    const QDir folder(kSourceRoot + "/localization/tables/" + language);
    for (const QString& name : folder.entryList({"*.strings"}, QDir::Files, QDir::Name)) {
        const auto entries = qv::StringsFile::parseEntries(qv::test::readAll(folder.filePath(name)));
        if (!entries)
            problems->append(language + "/" + name + " is not a valid strings table");
        else
            all += *entries;
    }
    return all;
}

std::map<QString, QString> asMap(const Entries& entries, const QString& language, QStringList* problems)
{
    std::map<QString, QString> map;
    for (const auto& [key, value] : entries) {
        if (!map.emplace(key, value).second)
            problems->append(language + ": \"" + key + "\" is defined twice");
    }
    return map;
}

// A key of a plural form split into the count's key and the category; nullopt for any other key.
std::optional<std::pair<QString, QString>> pluralForm(const QString& key)
{
    static const QRegularExpression form(QStringLiteral(R"re(^(.+)\[([a-z]+)\]$)re"));
    const auto match = form.match(key);
    if (!match.hasMatch())
        return std::nullopt;
    return std::pair{match.captured(1), match.captured(2)};
}

struct NamedKeys {
    QSet<QString> plain;
    QSet<QString> plural;
};

NamedKeys keysNamedInCode()
{
    static const QRegularExpression use(QStringLiteral(
        R"re(\b(QVLocalized|QVKey|QVLocalizedPlural)\(\s*(?:QStringLiteral\(\s*|u)?"((?:[^"\\]|\\.)+)")re"));
    NamedKeys keys;
    QDirIterator it(kSourceRoot, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kSourceRoot.size() + 1);
        if (relative.startsWith("build") || relative.contains("/tests/") || relative.startsWith("tests/")
            || relative.startsWith("bench/") || relative.startsWith('.'))
            continue;
        const QString text = QString::fromUtf8(qv::test::readAll(path));
        for (auto match = use.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            const bool plural = found.captured(1).contains(QStringLiteral("Plural"));
            (plural ? keys.plural : keys.plain).insert(found.captured(2));
        }
    }
    return keys;
}

} // namespace

TEST(LocalizationTables, AgreeAcrossLanguages)
{
    QStringList problems;
    std::map<QString, std::map<QString, QString>> tables;
    for (const QString& language : qv::QVLocalization::languages())
        tables[language] = asMap(fragmentEntries(language, &problems), language, &problems);

    // Every language holds the same keys, except that a count has the plural forms of each language.
    // A key is compared by what it names: a plain key, or a count's key with "[]".
    const auto named = [](const QString& key) {
        const auto form = pluralForm(key);
        return form ? form->first + "[]" : key;
    };
    const auto reference = [&] {
        std::map<QString, QString> byName;
        for (const auto& [key, value] : tables["en"]) {
            const auto form = pluralForm(key);
            if (!form || form->second == "other")
                byName[named(key)] = value;
        }
        return byName;
    }();
    for (const auto& [language, table] : tables) {
        const QStringList categories = qv::QVLocalization::pluralCategories(language);
        std::set<QString> names;
        for (const auto& [key, value] : table) {
            names.insert(named(key));
            const auto english = reference.find(named(key));
            if (english == reference.end()) {
                problems.append(language + " has \"" + key + "\" but en does not");
                continue;
            }
            if (qv::TextFormatter::conversions(value) != qv::TextFormatter::conversions(english->second))
                problems.append(language + ": the conversions of \"" + key + "\" differ from en");
            if (value.trimmed().isEmpty())
                problems.append(language + ": \"" + key + "\" is empty");
            if (const auto form = pluralForm(key); form && !categories.contains(form->second))
                problems.append(language + " has no plural category \"" + form->second + "\" (" + key + ")");
        }
        for (const auto& [name, value] : reference) {
            if (!names.count(name)) {
                problems.append(language + " lacks \"" + name + "\"");
                continue;
            }
            if (!name.endsWith("[]"))
                continue;
            for (const QString& category : categories) {
                const QString key = qv::QVLocalization::pluralFormKey(name.chopped(2), category);
                if (!table.count(key))
                    problems.append(language + " lacks \"" + key + "\"");
            }
        }
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST(LocalizationTables, ShippedBundleMatchesTheFragments)
{
    for (const QString& language : qv::QVLocalization::languages()) {
        QStringList problems;
        const auto fragments = asMap(fragmentEntries(language, &problems), language, &problems);
        const auto shipped = qv::QVLocalization::table(language);
        ASSERT_TRUE(shipped.has_value()) << language.toStdString();
        EXPECT_EQ(std::size_t(shipped->size()), fragments.size()) << language.toStdString();
    }
}

TEST(LocalizationTables, EveryKeyInTheCodeHasATextInEachLanguage)
{
    const NamedKeys keys = keysNamedInCode();
    ASSERT_FALSE(keys.plain.isEmpty()); // the scan itself works
    ASSERT_FALSE(keys.plural.isEmpty());
    QStringList missing;
    for (const QString& language : qv::QVLocalization::languages()) {
        const auto table = qv::QVLocalization::table(language).value_or(QHash<QString, QString>{});
        for (const QString& key : keys.plain) {
            if (!table.contains(key))
                missing.append(language + ": " + key);
        }
        for (const QString& key : keys.plural) {
            for (const QString& category : qv::QVLocalization::pluralCategories(language)) {
                if (!table.contains(qv::QVLocalization::pluralFormKey(key, category)))
                    missing.append(language + ": " + qv::QVLocalization::pluralFormKey(key, category));
            }
        }
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}
