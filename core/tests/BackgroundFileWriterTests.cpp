#include "BackgroundFileWriter.h"
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

// Changes land in the order they were made, whatever was given way to in a burst.
TEST(BackgroundFileWriter, TheLastChangeMadeIsWhatTheFileHolds)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("Diagnostics/log.json");
    BackgroundFileWriter file(path);
    for (int i = 1; i <= 50; ++i)
        file.replace(QByteArray::number(i));
    file.waitForDone();
    EXPECT_EQ(test::readAll(path), "50") << "the missing folder is made";

    file.replace("51");
    file.remove();
    file.waitForDone();
    EXPECT_FALSE(QFile::exists(path));

    file.remove();
    file.replace("52");
    file.waitForDone();
    EXPECT_EQ(test::readAll(path), "52");
    EXPECT_EQ(QDir(folder.filePath("Diagnostics")).entryList(QDir::Files | QDir::Hidden), QStringList{"log.json"})
        << "no temporary is left";

    // A failed write keeps what was there.
    {
        BackgroundFileWriter blocked(folder.filePath("Diagnostics"));
        blocked.replace("a folder is in the way");
    }
    EXPECT_TRUE(QFileInfo(folder.filePath("Diagnostics")).isDir());
}
