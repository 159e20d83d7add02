#include "PDFPicture.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <random>

#include <zlib.h>

using namespace qv;

namespace {

// The rows a PDF reader inflates from the picture's stream: 8-bit red, green and blue.
QByteArray inflated(const PDFPicture& picture)
{
    QByteArray rows(qsizetype(picture.pixels.width()) * picture.pixels.height() * 3, Qt::Uninitialized);
    uLongf size = uLongf(rows.size());
    if (uncompress(reinterpret_cast<Bytef*>(rows.data()), &size, reinterpret_cast<const Bytef*>(picture.deflated.constData()),
                   uLong(picture.deflated.size()))
            != Z_OK
        || size != uLongf(rows.size()))
        return {};
    return rows;
}

QByteArray rowsOf(const QImage& image)
{
    QByteArray rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            rows.append(char(qRed(pixel))).append(char(qGreen(pixel))).append(char(qBlue(pixel)));
        }
    }
    return rows;
}

} // namespace

// A screen shrinks to a small part of its pixels and a photo's grain hardly at all: either way the
// stream holds exactly the picture's pixels, row after row.
TEST(PDFPicture, CompressesExactlyThePixelsOfScreensAndOfPicturesThatHardlyShrink)
{
    QImage screen(301, 203, QImage::Format_RGB32);
    screen.fill(QColor(240, 241, 243));
    QPainter painter(&screen);
    painter.fillRect(20, 30, 120, 40, QColor(53, 132, 228));
    painter.drawText(30, 120, QStringLiteral("Save changes"));
    painter.end();
    QImage grain(301, 203, QImage::Format_RGB32);
    std::mt19937 random(7);
    for (int y = 0; y < grain.height(); ++y) {
        for (int x = 0; x < grain.width(); ++x)
            grain.setPixel(x, y, qRgb(int(random() % 256), int(random() % 256), int(random() % 256)));
    }
    for (const QImage& image : {screen, grain}) {
        // Shown at its own size at the print resolution, so that it is embedded as it is.
        const QSizeF size(image.width() * 72 / PDFPicture::printResolution, image.height() * 72 / PDFPicture::printResolution);
        const std::optional<PDFPicture> picture = PDFPicture::make(image, size);
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->pixels, image.size());
        EXPECT_EQ(inflated(*picture), rowsOf(image));
    }
}
