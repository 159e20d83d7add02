#pragma once

#include "VideoFrameScaler.h"

struct SwsContext;

namespace qv {

// Converts a playing movie's frames with FFmpeg's scaler, in the frame's own colour matrix and range.
class SwscaleVideoFrameScaler final : public VideoFrameScaler {
public:
    SwscaleVideoFrameScaler() = default;
    ~SwscaleVideoFrameScaler() override;
    SwscaleVideoFrameScaler(const SwscaleVideoFrameScaler&) = delete;
    SwscaleVideoFrameScaler& operator=(const SwscaleVideoFrameScaler&) = delete;

    QImage convert(const MappedVideoFrame& frame, QSize size) override;

private:
    SwsContext* m_scaler = nullptr;
};

} // namespace qv
