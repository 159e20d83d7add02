// Decoded movie frames become pictures of the shown size away from the window thread.
#include "editorwindow/VideoFramePictures.h"

#include <QVideoFrame>

#include <gtest/gtest.h>

#include <cstring>

namespace qv {
namespace {

// A frame of one flat colour given as Y, Cb and Cr of limited range (BT.601: orange is 151, 44, 201).
QVideoFrame yuvFrame(QVideoFrameFormat::PixelFormat format, QSize size, int y, int cb, int cr)
{
    QVideoFrame frame(QVideoFrameFormat(size, format));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    std::memset(frame.bits(0), y, std::size_t(frame.mappedBytes(0)));
    if (format == QVideoFrameFormat::Format_NV12) {
        uchar* chroma = frame.bits(1);
        for (int i = 0; i + 1 < frame.mappedBytes(1); i += 2) {
            chroma[i] = uchar(cb);
            chroma[i + 1] = uchar(cr);
        }
    } else {
        std::memset(frame.bits(1), cb, std::size_t(frame.mappedBytes(1)));
        std::memset(frame.bits(2), cr, std::size_t(frame.mappedBytes(2)));
    }
    frame.unmap();
    return frame;
}

void expectOrange(const QImage& picture, QSize size)
{
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), size);
    const QColor centre = picture.pixelColor(picture.rect().center());
    EXPECT_NEAR(centre.red(), 255, 6);
    EXPECT_NEAR(centre.green(), 128, 6);
    EXPECT_NEAR(centre.blue(), 0, 6);
}

TEST(VideoFramePictures, ConvertsTheDecodersFormatsFittedIntoTheShownSizeAndNeverEnlarged)
{
    for (const auto format : {QVideoFrameFormat::Format_YUV420P, QVideoFrameFormat::Format_NV12}) {
        const QVideoFrame frame = yuvFrame(format, QSize(640, 360), 151, 44, 201);
        expectOrange(VideoFramePictures::convert(frame, QSize(320, 320)), QSize(320, 180));
        expectOrange(VideoFramePictures::convert(frame, QSize(1280, 720)), QSize(640, 360));
        expectOrange(VideoFramePictures::convert(frame, QSize()), QSize(640, 360));
    }

    QVideoFrame rgb(QVideoFrameFormat(QSize(64, 32), QVideoFrameFormat::Format_BGRA8888));
    ASSERT_TRUE(rgb.map(QVideoFrame::WriteOnly));
    for (int row = 0; row < 32; ++row) {
        uchar* pixel = rgb.bits(0) + row * rgb.bytesPerLine(0);
        for (int x = 0; x < 64; ++x, pixel += 4) {
            pixel[0] = 0;   // blue
            pixel[1] = 128; // green
            pixel[2] = 255; // red
            pixel[3] = 255;
        }
    }
    rgb.unmap();
    expectOrange(VideoFramePictures::convert(rgb, QSize(32, 32)), QSize(32, 16));

    // A kind it cannot read is left to Qt.
    EXPECT_TRUE(VideoFramePictures::convert(QVideoFrame(QVideoFrameFormat(QSize(8, 8), QVideoFrameFormat::Format_Jpeg)),
                                            QSize(8, 8))
                    .isNull());
}

} // namespace
} // namespace qv
