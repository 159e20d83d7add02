#pragma once

#include <QByteArray>
#include <QImage>

#include "PNGEncoder.h"

#include <optional>

namespace qv {

// PNG bytes of a picture through the fast encoder (PNGEncoder); opaque pictures are written with
// three bytes a pixel. None for a null picture or when encoding fails.
std::optional<QByteArray> imagePNG(const QImage& image,
                                   PNGEncoder::Urgency urgency = PNGEncoder::Urgency::background);

} // namespace qv
