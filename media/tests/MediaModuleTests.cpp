#include "MediaModule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// Beside the executable in the build tree, else in lib/quillora/ of the prefix it is installed in;
// always absolute, never relative to the current folder.
TEST(MediaModule, IsLookedForBesideTheProgramThenInItsPrefix)
{
    const std::vector<std::pair<QString, QStringList>> cases{
        {QStringLiteral("/src/build/release/bin/quillora"),
         {QStringLiteral("/src/build/release/bin/libquillora-media.so"),
          QStringLiteral("/src/build/release/lib/quillora/libquillora-media.so")}},
        {QStringLiteral("/usr/bin/quillora"),
         {QStringLiteral("/usr/bin/libquillora-media.so"), QStringLiteral("/usr/lib/quillora/libquillora-media.so")}},
    };
    for (const auto& [executable, expected] : cases)
        EXPECT_EQ(MediaModule::candidatePaths(executable), expected) << executable.toStdString();
}

// A module that is missing or is no library gives no factory and says why; nothing else loads.
TEST(MediaModule, AModuleThatCannotBeLoadedGivesNoFactoryButItsReason)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString notALibrary = folder.filePath(QStringLiteral("not-a-library/libquillora-media.so"));
    ASSERT_TRUE(QDir().mkpath(folder.filePath(QStringLiteral("not-a-library"))));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write("not a library") > 0);
    file.close();
    const QString missing = folder.filePath(QStringLiteral("missing/libquillora-media.so"));
    const std::vector<std::pair<QStringList, QString>> cases{
        {{missing}, QStringLiteral("The media module is missing: ") + missing},
        {{missing, notALibrary}, notALibrary},
    };
    for (const auto& [candidates, reason] : cases) {
        const MediaModule::Loading loading = MediaModule::loadFirstOf(candidates);
        EXPECT_EQ(loading.factory, nullptr);
        EXPECT_TRUE(loading.error.contains(reason)) << loading.error.toStdString();
    }
    EXPECT_EQ(MediaModule::factoryIfLoaded(), nullptr);
}

// The tests lie beside the programs: the module built with them loads, and gives its services.
TEST(MediaModule, LoadsTheModuleBuiltBesideTheProgram)
{
    EXPECT_EQ(MediaModule::factoryIfLoaded(), nullptr);
    const MediaFactory* const media = MediaModule::factory();
    ASSERT_NE(media, nullptr) << MediaModule::loadError().toStdString();
    EXPECT_EQ(MediaModule::factory(), media);
    EXPECT_EQ(MediaModule::factoryIfLoaded(), media);
    EXPECT_TRUE(MediaModule::loadError().isEmpty());
    const MovieDecoder::Open missing = media->openMovie(QCoreApplication::applicationDirPath() + "/no-such-movie.mov");
    EXPECT_EQ(missing.decoder, nullptr);
    EXPECT_FALSE(missing.error.isEmpty());
}
