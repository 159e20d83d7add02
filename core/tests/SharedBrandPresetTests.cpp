#include "AtomicFile.h"
#include "SharedBrandPreset.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

using namespace qv;
using namespace qv::test;

namespace {

using Kind = SharedBrandPresetError::Kind;

const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);

QByteArray png(qsizetype size)
{
    QByteArray bytes = kSignature + QByteArray(std::max<qsizetype>(size - 8, 0), 'p');
    return bytes.left(size);
}

std::optional<Kind> failureOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const SharedBrandPresetError& error) {
        return error.kind();
    }
    return std::nullopt;
}

class SharedBrandPresetTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_folder.path() + u'/' + name; }

    // A preset file as another program might write it.
    QString putFile(const QString& name, const QJsonObject& object) const
    {
        writeAll(path(name), QJsonDocument(object).toJson());
        return path(name);
    }

    static QJsonObject validObject()
    {
        return {{"schemaVersion", 1}, {"name", "Acme"}, {"accentHex", "#123abc"}, {"footerNote", "Internal"},
                {"logoPNG", QString::fromLatin1(png(20).toBase64())}};
    }

    QTemporaryDir m_folder{isolatedHome() + QStringLiteral("/preset-XXXXXX")};
};

TEST_F(SharedBrandPresetTest, WrittenPresetsReadBackWithTheirKit)
{
    const BrandKit kit{.name = QString::fromUtf8("Acme 株式会社"), .accentHex = " #EC3013 ", .logoPNG = png(3000),
                       .footerNote = "Line one\nLine two"};
    const SharedBrandPreset preset(kit);
    EXPECT_EQ(failureOf([] { SharedBrandPreset(BrandKit{.accentHex = "12345"}); }), Kind::invalidAccent)
        << "a preset is made only from a kit that passes the checks";
    const QString file = path(QStringLiteral("new/folder/Brand.qvbrand"));
    preset.write(file);
    const SharedBrandPreset read = SharedBrandPreset::read(file);
    EXPECT_EQ(read, preset);
    EXPECT_EQ(read.brandKit(), kit);
    EXPECT_EQ(read.brandKit().accentHex, " #EC3013 ") << "nothing is trimmed";
    const QJsonObject written = QJsonDocument::fromJson(readAll(file)).object();
    EXPECT_EQ(written.keys(), (QStringList{"accentHex", "footerNote", "logoPNG", "name", "schemaVersion"}));
    EXPECT_FALSE(written["logoPNG"].toString().contains(u'\n'));

    // Without a logo the key is left out; writing over a preset replaces it.
    const SharedBrandPreset plain(BrandKit{.name = "Plain"});
    plain.write(file);
    EXPECT_FALSE(QJsonDocument::fromJson(readAll(file)).object().contains("logoPNG"));
    EXPECT_EQ(SharedBrandPreset::read(file).brandKit(), BrandKit{.name = "Plain"});
    EXPECT_EQ(QDir(path("new/folder")).entryList(QDir::Files | QDir::Hidden), QStringList{"Brand.qvbrand"})
        << "no temporary file stays";
}

TEST_F(SharedBrandPresetTest, WritingRefusesFoldersAndLinks)
{
    const SharedBrandPreset preset(BrandKit{.name = "Acme"});
    QDir().mkpath(path("folder.qvbrand"));
    const QString target = path(QStringLiteral("target.txt"));
    writeAll(target, "keep");
    QFile::link(target, path("link.qvbrand"));
    QFile::link(path("nowhere"), path("dangling.qvbrand"));
    for (const char* name : {"folder.qvbrand", "link.qvbrand", "dangling.qvbrand"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(failureOf([&] { preset.write(path(name)); }), Kind::invalidDestination);
    }
    EXPECT_EQ(readAll(target), "keep");
    EXPECT_FALSE(QFileInfo::exists(path("nowhere")));
    EXPECT_TRUE(QDir(path("folder.qvbrand")).isEmpty());
}

TEST_F(SharedBrandPresetTest, ReadingChecksTheFileThenItsContentInOrder)
{
    auto with = [](std::initializer_list<std::pair<QString, QJsonValue>> changes) {
        QJsonObject object = validObject();
        for (const auto& [key, value] : changes) {
            if (value.isUndefined())
                object.remove(key);
            else
                object.insert(key, value);
        }
        return object;
    };
    struct Case {
        const char* what;
        QJsonObject object;
        std::optional<Kind> failure;
    };
    const Case cases[] = {
        {"valid", validObject(), std::nullopt},
        {"extra key", with({{"colour", "red"}}), std::nullopt},
        {"null logo", with({{"logoPNG", QJsonValue::Null}}), std::nullopt},
        {"no footer", with({{"footerNote", QJsonValue::Undefined}}), Kind::invalidFile},
        {"number as name", with({{"name", 5}}), Kind::invalidFile},
        {"Base64 with a line break", with({{"logoPNG", QString::fromLatin1(png(100).toBase64(QByteArray::Base64Encoding)).insert(40, u'\n')}}),
         Kind::invalidFile},
        {"Base64 without padding", with({{"logoPNG", QString::fromLatin1(png(20).toBase64(QByteArray::OmitTrailingEquals))}}),
         Kind::invalidFile},
        {"newer schema", with({{"schemaVersion", 3}}), Kind::unsupportedSchema},
        {"schema before text", with({{"schemaVersion", 2}, {"name", QString(300, u'n')}}), Kind::unsupportedSchema},
        {"text", with({{"name", QString(201, u'n')}}), Kind::textTooLong},
        {"accent", with({{"accentHex", "#12345"}}), Kind::invalidAccent},
        {"logo not a PNG", with({{"logoPNG", QString::fromLatin1(QByteArray("GIF89a").toBase64())}}), Kind::invalidLogo},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        const QString file = putFile(QStringLiteral("case.qvbrand"), test.object);
        EXPECT_EQ(failureOf([&] { SharedBrandPreset::read(file); }), test.failure);
    }
    try {
        SharedBrandPreset::read(putFile(QStringLiteral("v3.qvbrand"), with({{"schemaVersion", 3}})));
    } catch (const SharedBrandPresetError& error) {
        EXPECT_EQ(error, SharedBrandPresetError::unsupportedSchema(3));
        EXPECT_TRUE(error.errorDescription().contains(u"3"));
    }

    // The file itself: a folder, a link to a valid preset, too large to hold a preset, missing.
    const QString valid = putFile(QStringLiteral("valid.qvbrand"), validObject());
    QFile::link(valid, path("link.qvbrand"));
    writeAll(path("large.qvbrand"), QByteArray(7'056'043, ' '));
    writeAll(path("largest.qvbrand"), QJsonDocument(validObject()).toJson().leftJustified(7'056'042, ' '));
    EXPECT_EQ(failureOf([&] { SharedBrandPreset::read(m_folder.path()); }), Kind::invalidFile);
    EXPECT_EQ(failureOf([&] { SharedBrandPreset::read(path("link.qvbrand")); }), Kind::invalidFile);
    EXPECT_EQ(failureOf([&] { SharedBrandPreset::read(path("large.qvbrand")); }), Kind::logoTooLarge);
    EXPECT_EQ(failureOf([&] { SharedBrandPreset::read(path("largest.qvbrand")); }), std::nullopt);
    EXPECT_THROW(SharedBrandPreset::read(path("missing.qvbrand")), FileError);
}

// Damaged copies of a preset, as a fuzzer would make them: a read gives a preset that passes the
// checks or one of the program's errors, nothing else.
TEST_F(SharedBrandPresetTest, DamagedFilesFailCleanly)
{
    const QByteArray seed = QJsonDocument(validObject()).toJson();
    std::mt19937 generator(1109);
    const QString file = path(QStringLiteral("damaged.qvbrand"));
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = seed;
        for (int flip = 0; flip < 1 + round % 3; ++flip)
            bytes[qsizetype(generator() % std::uint32_t(bytes.size()))] = char(generator() % 128);
        writeAll(file, bytes);
        try {
            const SharedBrandPreset preset = SharedBrandPreset::read(file);
            EXPECT_NO_THROW(SharedBrandPreset(preset.brandKit()));
        } catch (const Error&) {
            // Refused.
        }
    }
}

} // namespace
