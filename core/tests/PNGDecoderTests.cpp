#include "ImageDecoding.h"
#include "ImagePNG.h"
#include "PNGDecoder.h"
#include "TestImages.h"

#include <QBuffer>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <zlib.h>

namespace qv {
namespace {

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* type, const QByteArray& body)
{
    const QByteArray typed = QByteArray(type, 4) + body;
    return bigEndian(quint32(body.size())) + typed
        + bigEndian(quint32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()), uInt(typed.size()))));
}

QByteArray header(int width, int height, int colourType, int bitDepth = 8, int interlace = 0)
{
    QByteArray body = bigEndian(quint32(width)) + bigEndian(quint32(height));
    for (const int field : {bitDepth, colourType, 0, 0, interlace})
        body += char(field);
    return body;
}

int paeth(int left, int up, int upLeft)
{
    const int estimate = left + up - upLeft;
    const int a = std::abs(estimate - left), b = std::abs(estimate - up), c = std::abs(estimate - upLeft);
    return a <= b && a <= c ? left : (b <= c ? up : upLeft);
}

// The picture's rows as PNG stores them, each row with the next of the five filters in turn.
QByteArray filteredRows(const QImage& picture, bool alpha)
{
    const int pixelBytes = alpha ? 4 : 3;
    QByteArray rows;
    QByteArray above(picture.width() * pixelBytes, '\0');
    for (int y = 0; y < picture.height(); ++y) {
        QByteArray raw;
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            raw += char(qRed(pixel));
            raw += char(qGreen(pixel));
            raw += char(qBlue(pixel));
            if (alpha)
                raw += char(qAlpha(pixel));
        }
        const int filter = y % 5;
        rows += char(filter);
        for (int i = 0; i < raw.size(); ++i) {
            const int left = i >= pixelBytes ? uchar(raw[i - pixelBytes]) : 0;
            const int up = uchar(above[i]);
            const int upLeft = i >= pixelBytes ? uchar(above[i - pixelBytes]) : 0;
            const int predicted = filter == 1 ? left
                : filter == 2                 ? up
                : filter == 3                 ? (left + up) / 2
                : filter == 4                 ? paeth(left, up, upLeft)
                                              : 0;
            rows += char(uchar(raw[i]) - predicted);
        }
        above = raw;
    }
    return rows;
}

QByteArray zlibStream(const QByteArray& bytes)
{
    return qCompress(bytes).mid(4); // without Qt's length in front
}

const QByteArray signature("\x89PNG\r\n\x1a\n", 8);

// A small picture of noise, so that the filters meet every kind of neighbour (ties included).
QImage picture()
{
    QImage image(120, 80, QImage::Format_ARGB32);
    quint32 noise = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            noise = noise * 1664525u + 1013904223u;
            // Flat runs as well, as on screens.
            image.setPixel(x, y, x % 7 < 3 ? qRgba(20, 40, 60, 255) : noise >> 1);
        }
    }
    return image;
}

// A PNG of the picture with its image data cut into pieces, and `before` chunks ahead of it.
QByteArray plainPNG(bool alpha, const QByteArray& before = {}, int pieces = 3)
{
    const QImage image = picture();
    const QByteArray data = zlibStream(filteredRows(image, alpha));
    QByteArray png = signature + chunk("IHDR", header(image.width(), image.height(), alpha ? 6 : 2)) + before;
    const qsizetype piece = data.size() / pieces + 1;
    for (qsizetype at = 0; at < data.size(); at += piece)
        png += chunk("IDAT", data.mid(at, piece));
    return png + chunk("IEND", {});
}

QImage generalReader(const QByteArray& png)
{
    QBuffer buffer;
    buffer.setData(png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

void expectAsTheGeneralReader(const QByteArray& png)
{
    const QImage expected = generalReader(png);
    ASSERT_FALSE(expected.isNull());
    const std::optional<QImage> decoded = PNGDecoder::decode(png, ImageDecoding::maximumDecodedPixels);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->format(), expected.format());
    EXPECT_EQ(*decoded, expected);
    EXPECT_EQ(decoded->dotsPerMeterX(), expected.dotsPerMeterX());
    EXPECT_EQ(decoded->dotsPerMeterY(), expected.dotsPerMeterY());
}

TEST(PNGDecoderTest, DecodesPlainPicturesAsTheGeneralReaderDoes)
{
    const QByteArray density = chunk("pHYs", bigEndian(5905) + bigEndian(2953) + QByteArray(1, 1));
    for (const bool alpha : {false, true}) {
        SCOPED_TRACE(alpha ? "RGBA" : "RGB");
        expectAsTheGeneralReader(plainPNG(alpha));
        expectAsTheGeneralReader(plainPNG(alpha, density, 1));
        expectAsTheGeneralReader(plainPNG(alpha, chunk("pHYs", bigEndian(5905) + bigEndian(2953) + QByteArray(1, 0))));
    }
    // As the program writes screenshots, and as other programs write them.
    const QImage screen = test::patternImage(640, 360).convertToFormat(QImage::Format_RGB32);
    expectAsTheGeneralReader(*imagePNG(screen));
    expectAsTheGeneralReader(*imagePNG(picture()));
    QByteArray written;
    QBuffer buffer(&written);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(screen.save(&buffer, "PNG"));
    expectAsTheGeneralReader(written);
}

TEST(PNGDecoderTest, LeavesEveryOtherOrDamagedPictureToTheGeneralReader)
{
    const QImage image = picture();
    const QByteArray rows = filteredRows(image, false);
    const QByteArray data = zlibStream(rows);
    const QByteArray good = plainPNG(false);
    auto png = [&](const QByteArray& ihdr, const QByteArray& compressed) -> QByteArray {
        return signature + chunk("IHDR", ihdr) + chunk("IDAT", compressed) + chunk("IEND", {});
    };
    auto withHeader = [&](const QByteArray& ihdr) { return png(ihdr, data); };
    QByteArray badChecksum = good;
    badChecksum[45] = char(badChecksum[45] ^ 1); // in the first image data
    QByteArray badFilter = rows;
    badFilter[0] = 5;
    QByteArray damagedData = data;
    damagedData[data.size() / 2] = char(damagedData[data.size() / 2] ^ 0x55);

    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"not a PNG", "GIF89a"},
        {"16 bits a sample", withHeader(header(120, 80, 2, 16))},
        {"palette", withHeader(header(120, 80, 3))},
        {"grey", withHeader(header(120, 80, 0))},
        {"interlaced", withHeader(header(120, 80, 2, 8, 1))},
        {"colour space chunk", plainPNG(false, chunk("gAMA", bigEndian(45455)))},
        {"text chunk", plainPNG(false, chunk("tEXt", QByteArray("Software\0x", 10)))},
        {"damaged checksum", badChecksum},
        {"cut short", good.left(good.size() - 20)},
        {"no end", good.left(good.size() - 12)},
        {"data split by another chunk",
         QByteArray(signature + chunk("IHDR", header(120, 80, 2)) + chunk("IDAT", data.left(10))
                    + chunk("pHYs", bigEndian(1) + bigEndian(1) + QByteArray(1, 1)) + chunk("IDAT", data.mid(10))
                    + chunk("IEND", {}))},
        {"unknown filter", png(header(120, 80, 2), zlibStream(badFilter))},
        {"damaged data", png(header(120, 80, 2), damagedData)},
        {"too few rows", withHeader(header(120, 81, 2))},
        {"too many rows", withHeader(header(120, 79, 2))},
        {"no pixels", withHeader(header(0, 80, 2))},
    };
    for (const auto& [name, png] : cases) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(PNGDecoder::decode(png, ImageDecoding::maximumDecodedPixels));
    }
    // More pixels than allowed.
    EXPECT_FALSE(PNGDecoder::decode(good, 120 * 80 - 1));
    EXPECT_TRUE(PNGDecoder::decode(good, 120 * 80));
}

TEST(PNGDecoderTest, FilesItLeavesAreReadByTheGeneralReaderFromTheirStart)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("shot.png"));
    QImage palette = test::patternImage(50, 30).convertToFormat(QImage::Format_Indexed8);
    ASSERT_TRUE(palette.save(path, "PNG"));
    const std::optional<QImage> loaded = ImageDecoding::loadImage(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->convertToFormat(QImage::Format_RGB32), palette.convertToFormat(QImage::Format_RGB32));
}

} // namespace
} // namespace qv
