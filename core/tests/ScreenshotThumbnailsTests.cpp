#include "FileSystem.h"
#include "ImageDecoding.h"
#include "ImagePNG.h"
#include "LibraryTestSupport.h"
#include "ScreenshotThumbnails.h"

#include <QDir>

using namespace qv;
using namespace qv::test;

namespace {

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

class ScreenshotThumbnailsTest : public LibraryTest {
protected:
    void SetUp() override { store.create(librarySession(1, QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc())); }

    // Writes a screenshot of one colour through the store; its path.
    QString screenshot(QColor color, QSize size = QSize(1920, 1080))
    {
        name = store.writeScreenshot(*imagePNG(filled(size, color)), uuidNumber(1), 1);
        return *store.screenshotURL(uuidNumber(1), name);
    }
    QString thumbnail() const { return *store.thumbnailURL(uuidNumber(1), name); }
    QColor centreOf(const std::optional<QImage>& image) const
    {
        return image ? image->pixelColor(image->width() / 2, image->height() / 2) : QColor();
    }

    QString name;
};

TEST_F(ScreenshotThumbnailsTest, AWrittenThumbnailIsSmallAndServesUntilItsScreenshotChanges)
{
    const QString path = screenshot(Qt::red);
    ScreenshotThumbnails::write(filled(QSize(1920, 1080), Qt::red), path, thumbnail());
    const std::optional<QImage> stored = ImageDecoding::loadImage(thumbnail());
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->size(), QSize(600, 338));
    EXPECT_EQ(FileSystem::stamp(thumbnail())->modifiedNanoseconds, FileSystem::stamp(path)->modifiedNanoseconds);

    // The stored one is read, not the screenshot: a thumbnail of another colour with the
    // screenshot's time stands for it.
    ScreenshotThumbnails::write(filled(QSize(1920, 1080), Qt::blue), path, thumbnail());
    EXPECT_EQ(centreOf(ScreenshotThumbnails::load(path, thumbnail())), QColor(Qt::blue));

    // The screenshot is replaced (also by another writer than the store): the thumbnail is made
    // again from it and kept.
    test::writeAll(path, *imagePNG(filled(QSize(1280, 800), Qt::green)));
    EXPECT_EQ(centreOf(ScreenshotThumbnails::load(path, thumbnail())), QColor(Qt::green));
    EXPECT_EQ(ImageDecoding::loadImage(thumbnail())->size(), QSize(600, 375));
    EXPECT_EQ(FileSystem::stamp(thumbnail())->modifiedNanoseconds, FileSystem::stamp(path)->modifiedNanoseconds);
}

TEST_F(ScreenshotThumbnailsTest, AMissingThumbnailIsMadeAndASmallScreenshotIsKeptAsItIs)
{
    const QString path = screenshot(Qt::red, QSize(320, 200));
    const std::optional<QImage> made = ScreenshotThumbnails::load(path, thumbnail());
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), QSize(320, 200));
    EXPECT_TRUE(QFileInfo::exists(thumbnail()));

    test::writeAll(path, "not a picture");
    QFile::remove(thumbnail());
    EXPECT_FALSE(ScreenshotThumbnails::load(path, thumbnail()));
    EXPECT_FALSE(QFileInfo::exists(thumbnail()));
}

TEST_F(ScreenshotThumbnailsTest, TheStoreRemovesAThumbnailWithItsScreenshot)
{
    const QString path = screenshot(Qt::red);
    ASSERT_TRUE(ScreenshotThumbnails::load(path, thumbnail()));
    ASSERT_TRUE(QFileInfo::exists(thumbnail()));
    store.deleteScreenshot(uuidNumber(1), name);
    EXPECT_FALSE(QFileInfo::exists(thumbnail()));
}

} // namespace
