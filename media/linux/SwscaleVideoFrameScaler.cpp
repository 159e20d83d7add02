#include "SwscaleVideoFrameScaler.h"

#include "SwscalePicture.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <optional>

namespace qv {

namespace {

std::optional<AVPixelFormat> ffmpegFormat(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_YUV420P:
        return AV_PIX_FMT_YUV420P;
    case QVideoFrameFormat::Format_YUV422P:
        return AV_PIX_FMT_YUV422P;
    case QVideoFrameFormat::Format_YUV420P10:
        return AV_PIX_FMT_YUV420P10LE;
    case QVideoFrameFormat::Format_NV12:
        return AV_PIX_FMT_NV12;
    case QVideoFrameFormat::Format_NV21:
        return AV_PIX_FMT_NV21;
    case QVideoFrameFormat::Format_P010:
        return AV_PIX_FMT_P010LE;
    case QVideoFrameFormat::Format_P016:
        return AV_PIX_FMT_P016LE;
    case QVideoFrameFormat::Format_UYVY:
        return AV_PIX_FMT_UYVY422;
    case QVideoFrameFormat::Format_YUYV:
        return AV_PIX_FMT_YUYV422;
    // Video is opaque: premultiplied or not reads the same.
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
        return AV_PIX_FMT_ARGB;
    case QVideoFrameFormat::Format_XRGB8888:
        return AV_PIX_FMT_0RGB;
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
        return AV_PIX_FMT_BGRA;
    case QVideoFrameFormat::Format_BGRX8888:
        return AV_PIX_FMT_BGR0;
    case QVideoFrameFormat::Format_ABGR8888:
        return AV_PIX_FMT_ABGR;
    case QVideoFrameFormat::Format_XBGR8888:
        return AV_PIX_FMT_0BGR;
    case QVideoFrameFormat::Format_RGBA8888:
        return AV_PIX_FMT_RGBA;
    case QVideoFrameFormat::Format_RGBX8888:
        return AV_PIX_FMT_RGB0;
    default:
        return std::nullopt;
    }
}

int colorMatrix(QVideoFrameFormat::ColorSpace space)
{
    switch (space) {
    case QVideoFrameFormat::ColorSpace_BT709:
        return SWS_CS_ITU709;
    case QVideoFrameFormat::ColorSpace_BT2020:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_ITU601;
    }
}

} // namespace

SwscaleVideoFrameScaler::~SwscaleVideoFrameScaler()
{
    sws_freeContext(m_scaler);
}

QImage SwscaleVideoFrameScaler::convert(const MappedVideoFrame& frame, QSize size)
{
    const std::optional<AVPixelFormat> format = ffmpegFormat(frame.format);
    if (!format || frame.size.isEmpty() || size.isEmpty())
        return {};
    // BGRA in memory is QImage's RGB32 on the little-endian machines Qt Multimedia's FFmpeg backend runs on.
    m_scaler = sws_getCachedContext(m_scaler, frame.size.width(), frame.size.height(), *format, size.width(),
                                    size.height(), AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!m_scaler)
        return {};
    sws_setColorspaceDetails(m_scaler, sws_getCoefficients(colorMatrix(frame.colorSpace)), frame.fullRange ? 1 : 0,
                             sws_getCoefficients(SWS_CS_DEFAULT), 1, 0, 1 << 16, 1 << 16);
    return swscalePicture(m_scaler, frame.planes.data(), frame.strides.data(), frame.size.height(), size);
}

} // namespace qv
