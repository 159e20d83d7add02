#pragma once

#include "SensitiveContentDetector.h"

#include <QByteArray>
#include <QRectF>

#include <memory>
#include <vector>

namespace qv {

// The text pass every picture takes before it may leave the machine: the regions where the
// sensitive-text rules match what is written in it. Pictures already read are remembered by a digest
// of their bytes, so that the live requests of a capture, which send the same screenshots again and
// again, read each one once. Copies share what was read; any thread may use them.
class SensitiveTextPass {
public:
    // With the platform's text recognition.
    SensitiveTextPass();
    explicit SensitiveTextPass(SensitiveContentDetector detector);

    // The regions to hide, in the pixels of the decoded image. Waits for the recognition; throws
    // when the picture could not be read, and such a picture must not be sent.
    std::vector<QRectF> regions(const QByteArray& imageData) const;

private:
    struct Memory;

    SensitiveContentDetector m_detector;
    std::shared_ptr<Memory> m_memory;
};

} // namespace qv
