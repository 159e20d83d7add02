#pragma once

#include <QByteArray>

namespace qv {

// A step's screenshot file byte for byte, as stored; the planner redacts and shrinks it before
// anything leaves the machine.
struct CloudVisualAsset {
    QByteArray imageData;

    bool operator==(const CloudVisualAsset&) const = default;
};

} // namespace qv
