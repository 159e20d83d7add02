#include "ImageDecoding.h"
#include "TestEnvironment.h"
#include "TestImages.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qv {
namespace {

class ImageDecodingFiles : public testing::Test {
protected:
    QString path(const char* name) const { return folder.filePath(QString::fromLatin1(name)); }
    QTemporaryDir folder;
};

TEST_F(ImageDecodingFiles, LoadsAtMostTheAskedSizeAndReadsTheSizeWithoutDecoding)
{
    const QImage pattern = test::patternImage(300, 200);
    ASSERT_TRUE(pattern.save(path("shot.png")));
    EXPECT_EQ(ImageDecoding::imagePixelSize(path("shot.png")), QSize(300, 200));
    EXPECT_EQ(ImageDecoding::loadImage(path("shot.png"))->size(), QSize(300, 200));
    EXPECT_EQ(ImageDecoding::loadImage(path("shot.png"), 100)->size(), QSize(100, 67));
    EXPECT_EQ(ImageDecoding::loadImage(path("shot.png"), 1600)->size(), QSize(300, 200)); // never enlarged
    EXPECT_EQ(ImageDecoding::loadImage(path("shot.png"))->convertToFormat(pattern.format()), pattern);
    EXPECT_EQ(ImageDecoding::decodeImage(test::readAll(path("shot.png")))->convertToFormat(pattern.format()), pattern);

    // The content decides, not the name.
    ASSERT_TRUE(QFile::copy(path("shot.png"), path("shot.jpg")));
    EXPECT_EQ(ImageDecoding::imagePixelSize(path("shot.jpg")), QSize(300, 200));
}

TEST_F(ImageDecodingFiles, UnreadableOrOversizedFilesGiveNoPicture)
{
    test::writeAll(path("garbage.png"), "not an image at all");
    // A bitmap header that claims 20000 x 20000 pixels over a few bytes.
    QByteArray huge("BM");
    huge += QByteArray(52, '\0');
    auto put32 = [&huge](int at, qint32 value) {
        for (int i = 0; i < 4; ++i)
            huge[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    put32(10, 54);
    put32(14, 40);
    put32(18, 20000);
    put32(22, 20000);
    huge[26] = 1;
    huge[28] = 24;
    huge += QByteArray(64, '\x7F');
    test::writeAll(path("huge.bmp"), huge);

    // A pipe would hold a reader that opened it for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.png")).constData(), 0600), 0);
    ASSERT_TRUE(QDir().mkdir(path("folder.png")));

    for (const char* name : {"missing.png", "garbage.png", "huge.bmp", "pipe.png", "folder.png"}) {
        EXPECT_FALSE(ImageDecoding::imagePixelSize(path(name))) << name;
        EXPECT_FALSE(ImageDecoding::loadImage(path(name))) << name;
        EXPECT_FALSE(ImageDecoding::loadImage(path(name), 900)) << name;
    }
    for (const char* name : {"garbage.png", "huge.bmp"})
        EXPECT_FALSE(ImageDecoding::decodeImage(test::readAll(path(name)))) << name;
    ASSERT_TRUE(test::patternImage(10, 10).save(path("small.png")));
    EXPECT_FALSE(ImageDecoding::loadImage(path("small.png"), 0));
}

TEST_F(ImageDecodingFiles, AQuarterTurnInTheFileSwapsTheSizeEverywhere)
{
    QImageWriter writer(path("turned.jpg"), "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    ASSERT_TRUE(writer.write(test::patternImage(60, 40)));
    EXPECT_EQ(ImageDecoding::imagePixelSize(path("turned.jpg")), QSize(40, 60));
    EXPECT_EQ(ImageDecoding::loadImage(path("turned.jpg"))->size(), QSize(40, 60));
    EXPECT_EQ(ImageDecoding::loadImage(path("turned.jpg"), 30)->size(), QSize(20, 30));
}

} // namespace
} // namespace qv
