#pragma once

#include "SensitiveContentDetector.h"

#include <QByteArray>
#include <QRectF>

#include <vector>

namespace qv {

// The text pass every picture takes before it may leave the machine: the regions where the
// sensitive-text rules match what is written in it. A picture read before is not read again when the
// detector's recogniser remembers its readings (a RememberingTextRecognizer). Any thread may use it.
class SensitiveTextPass {
public:
    explicit SensitiveTextPass(SensitiveContentDetector detector);

    // The regions to hide, in the pixels of the decoded image. Waits for the recognition; throws
    // when the picture could not be read, and such a picture must not be sent.
    std::vector<QRectF> regions(const QByteArray& imageData) const;

private:
    SensitiveContentDetector m_detector;
};

} // namespace qv
