#include "MediaModule.h"

#include <QCoreApplication>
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

// The tests lie beside the programs: the module built with them loads, and gives its services.
TEST(MediaModule, LoadsTheModuleBuiltBesideTheProgram)
{
    const MediaFactory* const media = MediaModule::factory();
    ASSERT_NE(media, nullptr) << MediaModule::loadError().toStdString();
    EXPECT_EQ(MediaModule::factory(), media);
    EXPECT_TRUE(MediaModule::loadError().isEmpty());
    const MovieDecoder::Open missing = media->openMovie(QCoreApplication::applicationDirPath() + "/no-such-movie.mov");
    EXPECT_EQ(missing.decoder, nullptr);
    EXPECT_FALSE(missing.error.isEmpty());
}
