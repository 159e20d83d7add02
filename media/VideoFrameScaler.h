#pragma once

#include <QImage>
#include <QSize>
#include <QVideoFrameFormat>

#include <array>
#include <cstdint>

namespace qv {

// The mapped planes of a playing movie's frame.
struct MappedVideoFrame {
    QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_Invalid;
    QVideoFrameFormat::ColorSpace colorSpace = QVideoFrameFormat::ColorSpace_Undefined;
    bool fullRange = false;
    QSize size;
    std::array<const std::uint8_t*, 4> planes{};
    std::array<int, 4> strides{};
};

// Converts frames to RGB32 pictures of a given size, keeping its converter between frames of the
// same kind. One thread at a time.
class VideoFrameScaler {
public:
    virtual ~VideoFrameScaler() = default;
    // Null for a kind of frame it cannot read.
    virtual QImage convert(const MappedVideoFrame& frame, QSize size) = 0;
};

} // namespace qv
