#include "FileSystem.h"

#include "AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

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
    EXPECT_EQ(FileSystem::readFile(base + "takenByFile", 16), "old");
    EXPECT_TRUE(QDir(base + "takenByFolder").isEmpty());

    EXPECT_TRUE(FileSystem::renameNoReplace(base + "file", base + "moved"));
    EXPECT_TRUE(FileSystem::renameNoReplace(base + "folder", base + "movedFolder"));
    EXPECT_EQ(FileSystem::readFile(base + "moved", 16), "new");
    EXPECT_TRUE(QDir(base + "movedFolder/inner").exists());
    EXPECT_EQ(FileSystem::entryType(base + "file"), FileSystem::EntryType::missing);

    errno = 0;
    EXPECT_FALSE(FileSystem::renameNoReplace(base + "absent", base + "elsewhere"));
    EXPECT_EQ(errno, ENOENT);
}

TEST(FileSystem, ReadsOnlyRegularFilesWithinTheirBoundAndNeverWaits)
{
    QTemporaryDir root;
    const QString base = root.path() + u'/';
    writeText(base + "small", "abc");
    // 100 GB that take no room: reading it whole would exhaust memory.
    writeText(base + "huge", "");
    ASSERT_EQ(::truncate(QFile::encodeName(base + "huge").constData(), 100'000'000'000), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(base + "pipe").constData(), 0600), 0);
    QDir().mkdir(base + "folder");
    ASSERT_TRUE(QFile::link(base + "small", base + "link"));

    using FileSystem::FinalLink;
    const struct {
        const char* path;
        qsizetype limit;
        FinalLink link;
        std::optional<QByteArray> expected; // else the error number
        int error;
    } cases[] = {
        {"small", 3, FinalLink::follow, "abc", 0},
        {"small", 2, FinalLink::follow, std::nullopt, EFBIG},
        {"huge", 1024 * 1024, FinalLink::follow, std::nullopt, EFBIG},
        {"pipe", 1024, FinalLink::follow, std::nullopt, EINVAL},
        {"folder", 1024, FinalLink::follow, std::nullopt, EISDIR},
        {"/dev/zero", 1024, FinalLink::follow, std::nullopt, EINVAL},
        {"link", 3, FinalLink::follow, "abc", 0},
        {"link", 3, FinalLink::refuse, std::nullopt, ELOOP},
        {"absent", 3, FinalLink::follow, std::nullopt, ENOENT},
    };
    for (const auto& test : cases) {
        const QString path = test.path[0] == '/' ? QString::fromUtf8(test.path) : base + test.path;
        try {
            const QByteArray bytes = FileSystem::readFile(path, test.limit, test.link);
            EXPECT_EQ(bytes, test.expected) << test.path;
        } catch (const FileError& error) {
            EXPECT_FALSE(test.expected) << test.path;
            EXPECT_EQ(error.errorNumber(), test.error) << test.path;
        }
    }

    // Reading up to a bound tells a larger file by one byte more, without reading it whole.
    EXPECT_EQ(FileSystem::readFileUpTo(base + "small", 2), "abc");
    EXPECT_EQ(FileSystem::readFileUpTo(base + "huge", 1024 * 1024).size(), 1024 * 1024 + 1);
    EXPECT_THROW(FileSystem::readFileUpTo(base + "pipe", 1024), FileError);
    EXPECT_THROW(FileSystem::readFileUpTo(base + "link", 1024), FileError);
}
