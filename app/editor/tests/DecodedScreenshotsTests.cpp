// Screenshots kept decoded for the canvas: served again only while their file is unchanged, bounded
// in number, and decoded once when asked for from several threads at once.
#include "editor/DecodedScreenshots.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <latch>
#include <thread>

namespace qv {
namespace {

class DecodedScreenshotsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;

    // Written as the program writes pictures: a new file put in place of the old one.
    QString write(const QString& name, QSize size, QColor color = QColor(40, 120, 200))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(color);
        const QString path = folder.filePath(name);
        const QString written = path + QStringLiteral(".new");
        EXPECT_TRUE(image.save(written, "PNG"));
        EXPECT_TRUE(std::rename(QFile::encodeName(written).constData(), QFile::encodeName(path).constData()) == 0);
        return path;
    }
};

TEST_F(DecodedScreenshotsTest, ServesAPictureAgainOnlyWhileItsFileIsUnchanged)
{
    DecodedScreenshots decoded(4);
    const QString path = write("shot.png", {3000, 1500});
    const auto first = decoded.load(path, 2200);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->image.size(), QSize(2200, 1100));
    EXPECT_EQ(first->fileSize, QSize(3000, 1500));
    const auto again = decoded.load(path, 2200);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->image.cacheKey(), first->image.cacheKey()); // not decoded again

    write("shot.png", {3000, 1500}, Qt::red);
    const auto replaced = decoded.load(path, 2200);
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->image.pixelColor(10, 10), QColor(Qt::red));

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(decoded.load(path, 2200));
    EXPECT_FALSE(decoded.load(folder.filePath("never.png"), 2200));
}

TEST_F(DecodedScreenshotsTest, KeepsAtMostItsCapacityAndForgetsWhatIsNoLongerNear)
{
    DecodedScreenshots decoded(2);
    const QString one = write("one.png", {40, 30});
    const QString two = write("two.png", {40, 30});
    const QString three = write("three.png", {40, 30});
    const qint64 oneKey = decoded.load(one, 2200)->image.cacheKey();
    const qint64 twoKey = decoded.load(two, 2200)->image.cacheKey();
    decoded.load(three, 2200); // the longest unused, one, goes
    EXPECT_EQ(decoded.load(two, 2200)->image.cacheKey(), twoKey);
    const qint64 oneAgainKey = decoded.load(one, 2200)->image.cacheKey();
    EXPECT_NE(oneAgainKey, oneKey);

    decoded.keepOnly({two});
    EXPECT_EQ(decoded.load(two, 2200)->image.cacheKey(), twoKey);
    EXPECT_NE(decoded.load(one, 2200)->image.cacheKey(), oneAgainKey);

    // Not keeping: still decoded for the caller, kept by no one.
    decoded.setKeeping(false);
    EXPECT_FALSE(decoded.holds(two));
    EXPECT_TRUE(decoded.load(two, 2200));
    EXPECT_FALSE(decoded.holds(two));
    decoded.setKeeping(true);
    decoded.load(two, 2200);
    EXPECT_TRUE(decoded.holds(two));
}

TEST_F(DecodedScreenshotsTest, AScreenshotAskedForFromSeveralThreadsIsDecodedOnce)
{
    DecodedScreenshots decoded(4);
    const QString path = write("large.png", {2200, 1400});
    std::latch start(3);
    std::vector<qint64> keys(3);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            if (const auto picture = decoded.load(path, 2200))
                keys[i] = picture->image.cacheKey();
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_NE(keys[0], 0);
    EXPECT_EQ(keys[1], keys[0]);
    EXPECT_EQ(keys[2], keys[0]);
}

} // namespace
} // namespace qv
