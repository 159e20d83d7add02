#pragma once

extern "C" {
#include <libavutil/error.h>
}

#include <QString>

namespace qv {

// The media library's own English text for one of its error codes.
inline QString ffmpegErrorText(int error)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return QString::fromUtf8(text);
}

} // namespace qv
