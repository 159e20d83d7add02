// The preference store: typed values survive the file, every change reaches the disk at once, and
// a file that cannot be written or read loses nothing.
#include "FileSystem.h"
#include "Json.h"
#include "PreferenceFile.h"
#include "PreferencePrinters.h"
#include "PreferenceStore.h"
#include "QVLocalization.h"
#include "TestEnvironment.h"
#include "WorkFileClaim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "EmissionCount.h"
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using qv::PreferenceStore;
using qv::PreferenceValue;
using qv::test::readAll;
using qv::test::writeAll;

class PreferenceStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path() const { return folder.path() + "/test.domain.json"; }
    PreferenceStore reopen() const { return PreferenceStore("test.domain", folder.path()); }
};

TEST_F(PreferenceStoreTest, EveryKindComesBackAsItWasStored)
{
    const PreferenceValue::Dictionary values{
        {"flag", true},
        {"integer", 3},
        {"real", 3.0},
        {"negativeZero", -0.0},
        {"fraction", 0.1},
        {"large", std::numeric_limits<std::int64_t>::max()},
        {"text", QStringLiteral("Zeile 1\n\"zitiert\" \\ 密钥 🔑 \x01")},
        {"data", PreferenceValue::fromData(QByteArray("\x89PNG\0\xff", 6))},
        {"emptyData", PreferenceValue::fromData({})},
        {"array", PreferenceValue::Array{1, 2.5, "x", PreferenceValue::Array{}, PreferenceValue::fromData("b")}},
        {"dictionary", PreferenceValue::Dictionary{{"a", 1}, {"nested", PreferenceValue::Dictionary{}}}},
        // Dictionaries that look like a tag are wrapped, so they come back as dictionaries.
        {"looksLikeData", PreferenceValue::Dictionary{{"$data", "AAAA"}}},
        {"looksLikeObject", PreferenceValue::Dictionary{{"$object", PreferenceValue::Dictionary{{"$data", 1}}}}},
        {"dollarKey", PreferenceValue::Dictionary{{"$other", false}}},
    };
    {
        PreferenceStore store("test.domain", folder.path());
        for (auto entry = values.begin(); entry != values.end(); ++entry)
            store.set(entry.key(), entry.value());
    }
    const PreferenceStore reopened = reopen();
    EXPECT_EQ(reopened.persistentDomain("test.domain"), values);
    EXPECT_EQ(reopened.object("integer")->integer(), 3);
    EXPECT_FALSE(reopened.object("integer")->real());
    EXPECT_EQ(reopened.object("real")->real(), 3.0);
    EXPECT_FALSE(reopened.object("real")->integer());
    EXPECT_TRUE(std::signbit(*reopened.object("negativeZero")->real()));
}

TEST_F(PreferenceStoreTest, TypedReadersAnswerOnlyForTheirOwnKind)
{
    PreferenceStore store("test.domain", folder.path());
    store.set("text", "1");
    store.set("number", 1);
    store.set("data", PreferenceValue::fromData("bytes"));
    store.set("array", PreferenceValue::Array{"en"});

    EXPECT_EQ(store.string("text"), "1");
    EXPECT_FALSE(store.string("number"));
    EXPECT_FALSE(store.string("data"));
    EXPECT_EQ(store.data("data"), "bytes");
    EXPECT_FALSE(store.data("text"));
    EXPECT_EQ(store.array("array"), PreferenceValue::Array{"en"});
    EXPECT_FALSE(store.array("text"));
    EXPECT_FALSE(store.object("text")->boolean());
    EXPECT_FALSE(store.object("number")->boolean());
    EXPECT_FALSE(store.object("missing"));
}

TEST_F(PreferenceStoreTest, WritesPlainJsonThatOtherReadersUnderstand)
{
    PreferenceStore store("test.domain", folder.path());
    store.set("AppleLanguages", PreferenceValue::Array{"ja"});
    store.set("showsMenuBarItem", false);
    store.set("logo", PreferenceValue::fromData("hi"));

    const QJsonObject object = QJsonDocument::fromJson(readAll(path())).object();
    EXPECT_EQ(object.value("AppleLanguages").toArray(), QJsonArray{"ja"});
    EXPECT_EQ(object.value("showsMenuBarItem"), QJsonValue(false));
    EXPECT_EQ(object.value("logo").toObject(), (QJsonObject{{"$data", "aGk="}}));
}

TEST_F(PreferenceStoreTest, TheTextLookupReadsTheLanguageTheStoreWrote)
{
    PreferenceStore store(PreferenceStore::applicationDomain);
    store.set("AppleLanguages", PreferenceValue::Array{"ja"});
    qv::QVLocalization::reload();
    EXPECT_EQ(qv::QVLocalization::currentLanguage(), "ja");

    store.set("AppleLanguages", PreferenceValue::Array{"zh-Hans"});
    qv::QVLocalization::reload();
    EXPECT_EQ(qv::QVLocalization::currentLanguage(), "zh-Hans");

    qv::test::storeLanguageChoice("en");
    qv::QVLocalization::reload();
}

TEST_F(PreferenceStoreTest, KeysWhoseValuesCannotBeKeptReadAsAbsent)
{
    writeAll(path(), R"({
        "kept": 1,
        "null": null,
        "nullInside": [1, null],
        "tooLarge": 1e999,
        "hugeInteger": 123456789012345678901234567890,
        "badData": {"$data": "not base64!"},
        "dataNotText": {"$data": 5},
        "wrappedNotObject": {"$object": 5},
        "nested": {"a": {"b": null}}
    })");
    const PreferenceStore store = reopen();
    EXPECT_EQ(store.persistentDomain("test.domain").keys(), QStringList({"hugeInteger", "kept"}));
    EXPECT_EQ(store.object("hugeInteger")->real(), 123456789012345678901234567890.0);
}

TEST_F(PreferenceStoreTest, RejectsMalformedDocuments)
{
    for (const char* text : {"", "[]", "{", "{\"a\": 1,}", "{\"a\": 01}", "{\"a\": .5}", "{\"a\": \"\t\"}",
                             "{\"a\": \"\\x\"}", "{\"a\": \"\\u12\"}", "{\"a\": tru}", "{} {}", "{\"a\" 1}",
                             "{\"a\": 1e}", "{\"a\": -}"}) {
        EXPECT_FALSE(qv::PreferenceFile::decode(text)) << text;
    }
    const QByteArray deep = QByteArray(5000, '[') + QByteArray(5000, ']');
    EXPECT_FALSE(qv::PreferenceFile::decode("{\"a\": " + deep + "}"));

    const auto escaped = qv::PreferenceFile::decode("\xEF\xBB\xBF{\"a\": \"\\u00e9\\ud83d\\udd11\\ud800\"}");
    ASSERT_TRUE(escaped);
    EXPECT_EQ(escaped->value("a", false).text(), QStringLiteral("é🔑\uFFFD"));
}

TEST_F(PreferenceStoreTest, RefusesANumberThatIsNotFiniteBeforeChangingAnything)
{
    PreferenceStore store("test.domain", folder.path());
    store.set("region", PreferenceValue::Array{1.0, 2.0});
    EXPECT_THROW(store.set("region", PreferenceValue::Array{std::nan(""), 2.0}), qv::json::EncodingError);
    EXPECT_EQ(store.array("region"), (PreferenceValue::Array{1.0, 2.0}));
    EXPECT_EQ(reopen().array("region"), (PreferenceValue::Array{1.0, 2.0}));
}

TEST_F(PreferenceStoreTest, AFailedWriteIsReportedKeptInMemoryAndRetried)
{
    const QString blocked = folder.path() + "/blocked";
    writeAll(blocked, "a file where the folder should be");
    PreferenceStore store("test.domain", blocked);
    qv::test::EmissionCount reports(&store, &PreferenceStore::writeErrorChanged);

    store.set("brandName", "Acme");
    ASSERT_TRUE(store.writeError());
    EXPECT_EQ(store.writeError()->path(), blocked);
    EXPECT_EQ(reports.count(), 1);
    EXPECT_EQ(store.string("brandName"), "Acme");
    EXPECT_FALSE(store.synchronize());

    QFile::remove(blocked);
    EXPECT_TRUE(store.synchronize());
    EXPECT_FALSE(store.writeError());
    EXPECT_EQ(reports.count(), 3);
    EXPECT_EQ(PreferenceStore("test.domain", blocked).string("brandName"), "Acme");
}

TEST_F(PreferenceStoreTest, AnUnreadableFileIsMovedAsideBeforeItIsReplaced)
{
    writeAll(path(), "{\"brandName\": \"Acme\", oops");
    PreferenceStore store("test.domain", folder.path());
    EXPECT_FALSE(store.string("brandName"));
    EXPECT_EQ(readAll(path()), "{\"brandName\": \"Acme\", oops"); // reading changes nothing

    store.set("brandName", "New");
    EXPECT_EQ(readAll(path() + ".unreadable"), "{\"brandName\": \"Acme\", oops");
    EXPECT_EQ(reopen().string("brandName"), "New");

    // A file spoilt again later never replaces the one kept before.
    writeAll(path(), "{\"brandName\": \"Second\"");
    reopen().set("brandName", "Third");
    EXPECT_EQ(readAll(path() + ".unreadable"), "{\"brandName\": \"Acme\", oops");
    EXPECT_EQ(readAll(path() + ".unreadable-2"), "{\"brandName\": \"Second\"");
    EXPECT_EQ(reopen().string("brandName"), "Third");
}

TEST_F(PreferenceStoreTest, APipeOrAHugeFileIsUnreadableAndMovedAside)
{
    // Either would stop every start of the program: waiting for a writer, or running out of memory.
    const QByteArray name = QFile::encodeName(path());
    const std::function<void()> makers[] = {
        [&] { ASSERT_EQ(::mkfifo(name.constData(), 0600), 0); },
        [&] {
            writeAll(path(), "{}");
            ASSERT_EQ(::truncate(name.constData(), 100'000'000'000), 0);
        },
    };
    for (const auto& make : makers) {
        QFile::remove(path());
        QFile::remove(path() + ".unreadable");
        make();
        PreferenceStore store("test.domain", folder.path());
        EXPECT_TRUE(store.persistentDomain("test.domain").isEmpty());
        store.set("brandName", "Acme");
        EXPECT_EQ(reopen().string("brandName"), "Acme");
        EXPECT_NE(qv::FileSystem::entryType(path() + ".unreadable"), qv::FileSystem::EntryType::missing);
    }
}

TEST_F(PreferenceStoreTest, ReadsOtherDomainsFromTheSameFolder)
{
    writeAll(folder.path() + "/other.domain.json", R"({"brandName": "Old"})");
    PreferenceStore store("test.domain", folder.path());
    store.set("brandName", "New");
    EXPECT_EQ(store.persistentDomain("other.domain"), (PreferenceValue::Dictionary{{"brandName", "Old"}}));
    EXPECT_EQ(store.persistentDomain("test.domain"), (PreferenceValue::Dictionary{{"brandName", "New"}}));
    EXPECT_TRUE(store.persistentDomain("missing.domain").isEmpty());
}

TEST_F(PreferenceStoreTest, OpeningTheStoreRemovesWhatKilledWritesLeftInItsFolder)
{
    const QString hex = "0123456789abcdef0123456789abcdef";
    writeAll(folder.path() + "/.test.domain.json." + hex + ".qvtmp", R"({"brandName": "Ha)");
    writeAll(folder.path() + "/.other.domain.json." + hex + ".qvtmp", "{");
    // A write of another store still under way, and files that only look alike.
    const auto [busy, descriptor] = qv::WorkFileClaim::makeFile(
        [&]() -> QString { return folder.path() + "/.other.domain.json.fedcba9876543210fedcba9876543210.qvtmp"; });
    const QStringList others{"notes.qvtmp", ".test.domain.json.qvtmp", "test.domain.json." + hex + ".qvtmp"};
    for (const QString& name : others)
        writeAll(folder.path() + u'/' + name, "mine");

    reopen();
    QStringList expected = others;
    expected << QFileInfo(busy).fileName();
    expected.sort();
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    ::close(descriptor);
}

} // namespace
