#include "AtomicFile.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

namespace {

QStringList hiddenEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

TEST(AtomicFile, WritesAndReplaces)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("session.json");
    AtomicFile::write(path, "first");
    EXPECT_EQ(test::readAll(path), "first");
    AtomicFile::write(path, QByteArray("second, longer"));
    EXPECT_EQ(test::readAll(path), "second, longer");
    AtomicFile::write(path, QByteArray());
    EXPECT_EQ(test::readAll(path), "");
    EXPECT_EQ(hiddenEntries(folder.path()), QStringList{"session.json"});
}

TEST(AtomicFile, FailureKeepsWhatWasThereAndLeavesNoTemporary)
{
    QTemporaryDir folder;
    // A folder at the destination cannot be replaced by a file.
    const QString occupied = folder.filePath("occupied");
    QDir().mkpath(occupied + "/inside");
    try {
        AtomicFile::write(occupied, "data");
        FAIL() << "expected a file error";
    } catch (const FileError& error) {
        EXPECT_EQ(error.path(), occupied);
        EXPECT_NE(error.errorNumber(), 0);
        EXPECT_FALSE(error.errorDescription().isEmpty());
    }
    EXPECT_TRUE(QFileInfo(occupied + "/inside").isDir());
    EXPECT_EQ(hiddenEntries(folder.path()), QStringList{"occupied"});

    EXPECT_THROW(AtomicFile::write(folder.filePath("missing/file.json"), "data"), FileError);
}

TEST(AtomicFile, ReplacesASymbolicLinkItselfNotItsTarget)
{
    QTemporaryDir folder;
    const QString target = folder.filePath("target.txt");
    test::writeAll(target, "untouched");
    const QString link = folder.filePath("link.txt");
    ASSERT_TRUE(QFile::link(target, link));
    AtomicFile::write(link, "new");
    EXPECT_EQ(test::readAll(target), "untouched");
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(test::readAll(link), "new");
}
