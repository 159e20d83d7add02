#pragma once

#include <QByteArray>

namespace qv {

// The encoded bytes of a step's screenshot as the application's loader reads them from the
// screenshot file, before they are redacted and scaled for the cloud model.
struct CloudVisualAsset {
    QByteArray imageData;

    bool operator==(const CloudVisualAsset&) const = default;
};

} // namespace qv
