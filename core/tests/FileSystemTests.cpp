#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

using namespace qv;

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

} // namespace

TEST(FileSystem, RenameNoReplaceMovesOnlyToAFreeName)
{
    QTemporaryDir root;
    const QString base = root.path() + u'/';
    writeText(base + "file", "new");
    QDir().mkpath(base + "folder/inner");

    // Taken by a file, or by an empty folder that rename() would replace: nothing moves.
    writeText(base + "takenByFile", "old");
    QDir().mkdir(base + "takenByFolder");
    for (const char* taken : {"takenByFile", "takenByFolder"}) {
        for (const char* source : {"file", "folder"}) {
            errno = 0;
            EXPECT_FALSE(FileSystem::renameNoReplace(base + source, base + taken)) << source << " onto " << taken;
            EXPECT_EQ(errno, EEXIST);
        }
    }
    EXPECT_EQ(FileSystem::readFile(base + "takenByFile"), "old");
    EXPECT_TRUE(QDir(base + "takenByFolder").isEmpty());

    EXPECT_TRUE(FileSystem::renameNoReplace(base + "file", base + "moved"));
    EXPECT_TRUE(FileSystem::renameNoReplace(base + "folder", base + "movedFolder"));
    EXPECT_EQ(FileSystem::readFile(base + "moved"), "new");
    EXPECT_TRUE(QDir(base + "movedFolder/inner").exists());
    EXPECT_EQ(FileSystem::entryType(base + "file"), FileSystem::EntryType::missing);

    errno = 0;
    EXPECT_FALSE(FileSystem::renameNoReplace(base + "absent", base + "elsewhere"));
    EXPECT_EQ(errno, ENOENT);
}
