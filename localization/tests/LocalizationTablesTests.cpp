// Checks the texts as shipped: the three languages hold the same keys with the same conversions,
// no key is defined twice, and every key the code names is present in every language.
#include "QVLocalization.h"
#include "StringsFile.h"
#include "TextFormatter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <map>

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

QSet<QString> keysNamedInCode()
{
    static const QRegularExpression use(
        QStringLiteral(R"re(\b(?:QVLocalized|QVKey)\(\s*(?:QStringLiteral\(\s*|u)?"((?:[^"\\]|\\.)+)")re"));
    QSet<QString> keys;
    QDirIterator it(kSourceRoot, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = path.mid(kSourceRoot.size() + 1);
        if (relative.startsWith("build") || relative.contains("/tests/") || relative.startsWith("tests/")
            || relative.startsWith("bench/") || relative.startsWith('.'))
            continue;
        const QString text = QString::fromUtf8(qv::test::readAll(path));
        for (auto match = use.globalMatch(text); match.hasNext();)
            keys.insert(match.next().captured(1));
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

    const auto& reference = tables["en"];
    for (const auto& [language, table] : tables) {
        for (const auto& [key, value] : table) {
            const auto english = reference.find(key);
            if (english == reference.end()) {
                problems.append(language + " has \"" + key + "\" but en does not");
                continue;
            }
            if (qv::TextFormatter::conversions(value) != qv::TextFormatter::conversions(english->second))
                problems.append(language + ": the conversions of \"" + key + "\" differ from en");
            if (value.trimmed().isEmpty())
                problems.append(language + ": \"" + key + "\" is empty");
        }
        for (const auto& [key, value] : reference) {
            if (!table.count(key))
                problems.append(language + " lacks \"" + key + "\"");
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
    const QSet<QString> keys = keysNamedInCode();
    ASSERT_FALSE(keys.isEmpty()); // the scan itself works
    QStringList missing;
    for (const QString& language : qv::QVLocalization::languages()) {
        const auto table = qv::QVLocalization::table(language).value_or(QHash<QString, QString>{});
        for (const QString& key : keys) {
            if (!table.contains(key))
                missing.append(language + ": " + key);
        }
    }
    missing.sort();
    EXPECT_TRUE(missing.isEmpty()) << missing.join('\n').toStdString();
}
