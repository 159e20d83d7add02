#include "QVLocalization.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLocale>
#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

namespace L = qv::QVLocalization;
using qv::QVLocalized;

namespace {

// Switches the stored language choice for one test and restores English afterwards.
class LanguageChoice {
public:
    explicit LanguageChoice(const QString& code)
    {
        qv::test::storeLanguageChoice(code);
        L::reload();
    }
    ~LanguageChoice()
    {
        qv::test::storeLanguageChoice(QStringLiteral("en"));
        L::reload();
    }
};

} // namespace

TEST(QVLocalization, MissingKeysComeBackUnchanged)
{
    EXPECT_EQ(QVLocalized("no.such.key"), "no.such.key");
    EXPECT_EQ(QVLocalized("no.such.key.with spaces 和文字"), QString::fromUtf8("no.such.key.with spaces 和文字"));
    // With arguments the key itself serves as the template.
    EXPECT_EQ(QVLocalized("missing %d of %@", 3, QStringLiteral("ten")), "missing 3 of ten");
    EXPECT_EQ(QVLocalized("missing.plain", 3), "missing.plain");
}

TEST(QVLocalization, LooksUpTheLanguageInUse)
{
    const auto english = L::table("en");
    ASSERT_TRUE(english.has_value());
    EXPECT_EQ(QVLocalized("library.newCapture"), english->value("library.newCapture"));
    {
        LanguageChoice japanese(QStringLiteral("ja"));
        EXPECT_EQ(L::currentLanguage(), "ja");
        EXPECT_EQ(QVLocalized("library.newCapture"), L::table("ja")->value("library.newCapture"));
    }
    EXPECT_EQ(L::currentLanguage(), "en");
}

TEST(QVLocalization, NumbersUseAPointAndNoGroupingInAnyRegion)
{
    const qv::test::GermanLocale german;
    ASSERT_TRUE(german.cLibraryIsGerman());
    EXPECT_EQ(QVLocalized("%.2f seconds, %d steps", 1234.5, 1234567), "1234.50 seconds, 1234567 steps");
}

TEST(QVLocalization, LanguagesAndTables)
{
    EXPECT_EQ(L::languages(), QStringList({"zh-Hans", "en", "ja"}));
    for (const QString& language : L::languages()) {
        const auto table = L::table(language);
        ASSERT_TRUE(table.has_value()) << language.toStdString();
        EXPECT_FALSE(table->isEmpty());
    }
    for (const char* other : {"fr", "zh-Hant", "", "../en", "en.lproj"})
        EXPECT_FALSE(L::table(other).has_value()) << other;
}

TEST(QVLocalization, MatchesPreferredLanguagesAmongTheThreeElseEnglish)
{
    struct Case {
        QStringList preferred;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "en"},
        {QLocale(QStringLiteral("de_DE")).uiLanguages(), "en"},
        {QLocale(QStringLiteral("fr_FR")).uiLanguages(), "en"},
        {QLocale::c().uiLanguages(), "en"},
        {{"C"}, "en"},
        {{"de-DE", "fr"}, "en"},
        {{"en-US"}, "en"},
        {{"en_GB"}, "en"},
        {{"de-DE", "ja-JP", "en"}, "ja"},
        {QLocale(QStringLiteral("ja_JP")).uiLanguages(), "ja"},
        {{"zh-Hans-CN"}, "zh-Hans"},
        {{"zh_CN"}, "zh-Hans"},
        {QLocale(QStringLiteral("zh_TW")).uiLanguages(), "zh-Hans"},
        {{"zh-Hant-HK"}, "zh-Hans"},
        {{"JA"}, "ja"},
        {{"english"}, "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::matchLanguage(c.preferred), c.expected) << c.preferred.join(',').toStdString();
}

TEST(QVLocalization, CountsTakeThePluralFormsOfTheirLanguage)
{
    // The Unicode CLDR rules: English tells one from other, Chinese and Japanese have only other.
    QStringList english = L::pluralCategories("en");
    english.sort();
    EXPECT_EQ(english, QStringList({"one", "other"}));
    EXPECT_EQ(L::pluralCategories("zh-Hans"), QStringList{"other"});
    EXPECT_EQ(L::pluralCategories("ja"), QStringList{"other"});
    for (const long long count : {0LL, 1LL, 2LL, 11LL, 21LL, -1LL, 1000000LL}) {
        EXPECT_EQ(L::pluralCategory("en", count), count == 1 || count == -1 ? "one" : "other") << count;
        EXPECT_EQ(L::pluralCategory("zh-Hans", count), "other") << count;
        EXPECT_EQ(L::pluralCategory("ja", count), "other") << count;
    }

    const std::map<QString, QStringList> expected{
        {"en", {"1 step", "2 steps", "0 steps", "Delete 1 Guide…", "82 KB in 1 guide"}},
        {"zh-Hans", {"1 个步骤", "2 个步骤", "0 个步骤", "删除 1 个指南…", "82 KB，共 1 个指南"}},
        {"ja", {"1 ステップ", "2 ステップ", "0 ステップ", "1 件のガイドを削除…", "82 KB（1 件のガイド）"}},
    };
    for (const auto& [language, texts] : expected) {
        LanguageChoice choice(language);
        EXPECT_EQ((QStringList{qv::QVLocalizedPlural("stepCount", 1), qv::QVLocalizedPlural("stepCount", 2),
                               qv::QVLocalizedPlural("stepCount", 0),
                               qv::QVLocalizedPlural("settings.retention.delete", 1),
                               qv::QVLocalizedPlural("settings.storage.librarySize.value", 1, "82 KB", 1)}),
                  texts)
            << language.toStdString();
    }
}

TEST(QVLocalization, APluralFormTheTableLacksFallsBackToOtherThenToTheKey)
{
    // Japanese has no "one" form: a count of 1 takes "other" like every count.
    {
        LanguageChoice japanese(QStringLiteral("ja"));
        EXPECT_FALSE(L::table("ja")->contains(L::pluralFormKey("stepCount", "one")));
        EXPECT_EQ(qv::QVLocalizedPlural("stepCount", 1), L::table("ja")->value("stepCount[other]").replace("%d", "1"));
    }
    EXPECT_EQ(qv::QVLocalizedPlural("no.such.count", 1), "no.such.count");
    EXPECT_EQ(qv::QVLocalizedPlural("missing %d of %@", 3, 3, QStringLiteral("ten")), "missing 3 of ten");
}

TEST(QVLocalization, StoredChoiceComesBeforeTheLocale)
{
    {
        LanguageChoice chinese(QStringLiteral("zh-Hans"));
        EXPECT_EQ(L::preferredLanguages(), QStringList{"zh-Hans"});
        EXPECT_EQ(L::currentLanguage(), "zh-Hans");
    }
    {
        LanguageChoice none(QString{});
        EXPECT_EQ(L::preferredLanguages(), QLocale::system().uiLanguages());
    }
}

TEST(QVLocalization, APipeInPlaceOfTheSettingsFileIsNoChoice)
{
    const QString file = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Quillora/app.quillora.mac.json";
    QDir().mkpath(QFileInfo(file).path());
    QFile::remove(file);
    // Opening it to read would wait for a writer for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    L::reload();
    EXPECT_EQ(L::preferredLanguages(), QLocale::system().uiLanguages());
    QFile::remove(file);
    qv::test::storeLanguageChoice(QStringLiteral("en"));
    L::reload();
}

TEST(QVLocalization, FindsTheBundleInOrder)
{
    QTemporaryDir root;
    const QString resources = root.filePath("share/quillora/Quillora_QVLocalization.bundle");
    const QString beside = root.filePath("bin/Quillora_QVLocalization.bundle");
    const QString build = root.filePath("build/Quillora_QVLocalization.bundle");
    const L::BundleSearchPaths paths{resources, beside, build};

    EXPECT_FALSE(L::locateBundle(paths).has_value());
    EXPECT_EQ(L::bundleNotFoundMessage(paths),
              "could not load resource bundle: from " + beside + " or " + build);

    QDir().mkpath(build);
    EXPECT_EQ(L::locateBundle(paths), build);
    QDir().mkpath(beside);
    EXPECT_EQ(L::locateBundle(paths), beside);
    QDir().mkpath(resources);
    EXPECT_EQ(L::locateBundle(paths), resources);
}

TEST(QVLocalization, UsesTheBundleOfTheBuild)
{
    // Tests run from the build output, where the bundle sits beside the executables.
    EXPECT_TRUE(L::bundle().endsWith("/Quillora_QVLocalization.bundle"));
    EXPECT_TRUE(QFileInfo(L::bundle() + "/en.lproj/Localizable.strings").isFile());
}
