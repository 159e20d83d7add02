#include "QVLocalization.h"
#include "QVLocalized.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLocale>
#include <gtest/gtest.h>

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

TEST(QVLocalization, MatchesPreferredLanguagesAmongTheThree)
{
    struct Case {
        QStringList preferred;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "zh-Hans"},
        {{"de-DE", "fr"}, "zh-Hans"},
        {{"C"}, "zh-Hans"},
        {{"en-US"}, "en"},
        {{"en_GB"}, "en"},
        {{"de-DE", "ja-JP", "en"}, "ja"},
        {{"zh-Hans-CN"}, "zh-Hans"},
        {{"zh_CN"}, "zh-Hans"},
        {{"JA"}, "ja"},
        {{"english"}, "zh-Hans"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::matchLanguage(c.preferred), c.expected) << c.preferred.join(',').toStdString();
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
